/*
 * Finds the window module next to the running executable, loads it and checks that its interface
 * version matches. The outcome, good or bad, is kept in a static, so later calls do no loading and
 * a failure is not tried again.
 */
#include "app/WindowModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace app {

namespace {

constexpr const char* kModuleFile = "libposewall-window.so";

// Either the module is set or the error says why it is not.
struct Loaded {
    const engine::platform::WindowModule* module = nullptr;
    std::string error;
};

Loaded Load() {
    Loaded l;
    std::error_code ec;
    // The link leads to the executable itself, whatever the working folder or the name it was
    // started by.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        l.error =
            "the window module cannot be found: the program's own path is unknown (" + ec.message() + ")";
        return l;
    }
    const std::filesystem::path file = program.parent_path() / kModuleFile;
    // Never closed: the window's renderer and sound device are module code, and the audio system
    // holds its device until the process ends.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.error =
            "the window module " + file.string() + " cannot be loaded: " + (why ? why : "unknown error");
        return l;
    }
    using Entry = const engine::platform::WindowModule* (*)();
    // A missing symbol and an entry that returns null end in the same message.
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "posewall_window_module"));
    const engine::platform::WindowModule* module = entry ? entry() : nullptr;
    if (!module) {
        l.error = "the window module " + file.string() + " has no entry point";
        return l;
    }
    // Checked before the module is handed out, since a different interface version could lay out
    // its entry points differently.
    if (module->version != engine::platform::WindowModule::kVersion) {
        l.error = "the window module " + file.string() + " is of another build (interface " +
                  std::to_string(module->version) + ", this program needs " +
                  std::to_string(engine::platform::WindowModule::kVersion) + ")";
        return l;
    }
    l.module = module;
    return l;
}

}  // namespace

const engine::platform::WindowModule* LoadWindowModule(std::string* error) {
    static const Loaded loaded = Load();
    if (!loaded.module && error) *error = loaded.error;
    return loaded.module;
}

}  // namespace app
