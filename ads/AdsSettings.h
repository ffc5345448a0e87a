#pragma once
// The ad layer's settings of the build (unit ids, the game id, feature flags), read from the
// "ads" section of the build settings file "Settings/build_settings.json". A missing file or key,
// or a value of the wrong kind, gives the caller's default.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class AdsSettings {
public:
    // Keys are dotted paths below the "ads" section, e.g. "admob.banner_ids".
    static std::string GetString(std::string_view key, std::string_view def = {});
    static bool GetBool(std::string_view key, bool def);
    static std::vector<std::string> GetStringList(std::string_view key);
    // An object of name -> list of texts (a single text counts as a list of one).
    static std::map<std::string, std::vector<std::string>> GetStringListMap(std::string_view key);
    static std::map<std::string, std::string> GetStringMap(std::string_view key);

    // Tools and tests give the section directly; Reset goes back to the file.
    static void SetSection(nlohmann::json section);
    static void Reset();
};
