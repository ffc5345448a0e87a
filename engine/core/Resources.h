#pragma once
// Data files under the assets folder, found by a relative path. A missing or unreadable file gives
// none and the caller decides; a path that leaves the assets folder is refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // The file at path, or at path with one of the usual data endings (".json", ".txt", ".bytes").
    static std::optional<std::filesystem::path> Find(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);
    // Read within the limits of outside JSON; a problem is logged with the path and gives none.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
    // Keeps the members in file order, for documents whose order matters.
    static std::optional<nlohmann::ordered_json> LoadOrderedJson(std::string_view path);

    // True for a relative path without ".." parts.
    static bool IsSafeRelative(std::string_view path);
};

// Reads a whole file; none when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

}  // namespace engine
