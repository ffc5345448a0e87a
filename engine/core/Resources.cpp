/*
 * Turns a relative name into a file below a settable root folder and reads it as text or JSON. The
 * loaders go through Find, which checks the path, then tries the exact name and after it the known
 * endings; the JSON ones then call ReadJsonFile with its default limits. SetRoot affects later
 * lookups only.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::filesystem::path& root() {
    static std::filesystem::path r = POSEWALL_DEFAULT_ASSETS;
    return r;
}
}  // namespace

void Resources::SetRoot(std::filesystem::path r) {
    root() = std::move(r);
}
const std::filesystem::path& Resources::Root() {
    return root();
}

bool Resources::IsSafeRelative(std::string_view path) {
    if (path.empty()) return false;
    std::filesystem::path p(path);
    // On Windows a name such as C:data is not absolute yet has a root name, so is_absolute alone
    // would let it through.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole parts are compared, so a..b passes and a/../b does not.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path) {
    if (!IsSafeRelative(path)) {
        Log::Warning("Resources: refused path '" + std::string(path) + "'");
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::path base = root() / std::filesystem::path(path);
    if (std::filesystem::is_regular_file(base, ec)) return base;
    for (const char* ext : {".json", ".txt", ".bytes"}) {
        std::filesystem::path p = base;
        // Appends to the name rather than replacing an ending: a.b becomes a.b.json.
        p += ext;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Copying an empty file sets the fail bit on ss, not the bad bit on in, so it yields an empty
    // string rather than none.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Find(path);
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

namespace {
template <class Json>
std::optional<Json> LoadJsonAt(std::string_view path) {
    auto file = Resources::Find(path);
    if (!file) return std::nullopt;
    std::string problem;
    std::optional<Json> doc = ReadJsonFile<Json>(*file, problem);
    // A file that was not found has already returned above; only reading and parsing problems are
    // logged as errors here.
    if (!doc) Log::Error("Resources: '" + std::string(path) + "': " + problem);
    return doc;
}
}  // namespace

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    return LoadJsonAt<nlohmann::json>(path);
}

std::optional<nlohmann::ordered_json> Resources::LoadOrderedJson(std::string_view path) {
    return LoadJsonAt<nlohmann::ordered_json>(path);
}

}  // namespace engine
