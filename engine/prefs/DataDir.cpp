#include "engine/prefs/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services started without a login environment still have a passwd entry.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::filesystem::path DataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path p(xdg);
        if (p.is_absolute()) return p;
    }
    std::filesystem::path home = HomeDir();
    if (home.empty()) {
        std::error_code ec;
        home = std::filesystem::current_path(ec);
    }
    return home / ".local" / "share";
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    std::filesystem::path dir = DataHome() / "posewall";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("data directory " + dir.string() + " could not be created: " + ec.message());
    return dir;
}

}  // namespace engine
