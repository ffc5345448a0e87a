#pragma once
// The ad layer's settings of the build (unit ids, the game id, feature flags): the "ads" section of
// the program's build settings. A missing key, or a value of the wrong kind, gives the default.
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
    // An object of placement name -> list of texts (a single text counts as a list of one).
    static std::map<std::string, std::vector<std::string>> GetStringListMap(std::string_view key);
    // An object of placement name -> text.
    static std::map<std::string, std::string> GetStringMap(std::string_view key);

    // Tools and tests replace the "ads" section of the shipped settings.
    static void SetSection(const nlohmann::json& section);
};
