#pragma once
// Settings of the build: service keys, unit identifiers and feature flags, read from one JSON file so
// that no key or identifier is written into code. Values are addressed by dotted keys ("analytics.game_key")
// through nested objects. Values may be secrets, so lookups never log a value.
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class BuildSettings {
public:
    // The shipped settings file under the assets folder.
    static std::filesystem::path DefaultPath();

    // Reads the file. Empty on success; otherwise what is wrong, naming the file (missing, a folder,
    // unreadable, too large, not JSON, nested too deep, not an object). A failed load keeps the
    // settings held before.
    [[nodiscard]] std::string Load(const std::filesystem::path& path);
    // The same over a text already read; origin names it in the error.
    [[nodiscard]] std::string LoadText(std::string_view text, std::string_view origin);

    bool Has(std::string_view dottedKey) const;
    // The keys among dottedKeys that are missing or not a text with something in it, in the order given.
    std::vector<std::string> MissingTexts(std::span<const std::string_view> dottedKeys) const;
    // Whether the key holds a text, for values that may be given in more than one shape.
    bool IsText(std::string_view dottedKey) const;
    // A missing key gives the default; a value of another type gives the default and a warning naming
    // the key (never the value) and what is used instead, once per key and loaded file.
    std::string GetString(std::string_view dottedKey, std::string_view defaultValue = {}) const;
    bool GetBool(std::string_view dottedKey, bool defaultValue = false) const;
    // Whole numbers within 32 bits only; anything else is a value of another type.
    int32_t GetInt(std::string_view dottedKey, int32_t defaultValue = 0) const;
    // An array of texts; a missing key gives an empty list, other elements are left out with a warning.
    std::vector<std::string> GetStringList(std::string_view dottedKey) const;

    // The file the settings came from; empty before a successful Load.
    const std::filesystem::path& Path() const { return m_path; }

    // The settings the current world uses; empty until the program loads them. Loaded before any
    // world runs, they are the ones every world starts with.
    static BuildSettings& Current();

private:
    const nlohmann::json* Find(std::string_view dottedKey) const;
    void WarnOnce(std::string_view dottedKey, const std::string& problem) const;

    nlohmann::json m_root = nlohmann::json::object();
    std::filesystem::path m_path;
    mutable std::set<std::string, std::less<>> m_warned;
};

}  // namespace engine
