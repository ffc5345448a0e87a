/*
 * Reads ad settings by putting "ads." before the key and asking the current build settings. The
 * map getters look up one key per placement name, built as prefix, key, dot and name, so a member
 * with another name is ignored. SetSection swaps the section, after which the getters read the new
 * values.
 */
#include "ads/AdsSettings.h"

#include "ads/AdTypes.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

std::string Key(std::string_view key) {
    return "ads." + std::string(key);
}

// Placement names are the only member names these objects may have, so they are enumerated.
template <class Fn>
void ForEachPlacement(Fn fn) {
    // Relies on the placements being numbered from 0 without gaps and ShopVideo being last; one
    // added after it would not be visited.
    for (int i = 0; i <= static_cast<int>(AdPlacement::ShopVideo); ++i)
        fn(std::string(AdPlacementName(static_cast<AdPlacement>(i))));
}

}  // namespace

std::string AdsSettings::GetString(std::string_view key, std::string_view def) {
    return engine::BuildSettings::Current().GetString(Key(key), def);
}

bool AdsSettings::GetBool(std::string_view key, bool def) {
    return engine::BuildSettings::Current().GetBool(Key(key), def);
}

std::vector<std::string> AdsSettings::GetStringList(std::string_view key) {
    return engine::BuildSettings::Current().GetStringList(Key(key));
}

std::map<std::string, std::vector<std::string>> AdsSettings::GetStringListMap(std::string_view key) {
    std::map<std::string, std::vector<std::string>> out;
    const auto& s = engine::BuildSettings::Current();
    ForEachPlacement([&](const std::string& name) {
        std::string k = Key(key) + "." + name;
        // A placement without a setting gets no entry, so callers can tell it from one with an
        // empty list.
        if (!s.Has(k)) return;
        // The shipped settings give lists; a single text is read as a list of one, silently.
        out[name] = s.IsText(k) ? std::vector<std::string>{s.GetString(k)} : s.GetStringList(k);
    });
    return out;
}

std::map<std::string, std::string> AdsSettings::GetStringMap(std::string_view key) {
    std::map<std::string, std::string> out;
    const auto& s = engine::BuildSettings::Current();
    ForEachPlacement([&](const std::string& name) {
        std::string k = Key(key) + "." + name;
        if (s.Has(k)) out[name] = s.GetString(k);
    });
    return out;
}

void AdsSettings::SetSection(const nlohmann::json& section) {
    nlohmann::json doc = nlohmann::json::object();
    std::string problem;
    if (auto parsed = engine::ReadJsonFile(engine::BuildSettings::DefaultPath(), problem);
        parsed && parsed->is_object())
        doc = std::move(*parsed);
    // Only this section is replaced; the others come from the default settings file. If that file
    // cannot be read or is not an object, the new document holds "ads" alone.
    doc["ads"] = section;
    std::string error = engine::BuildSettings::Current().LoadText(doc.dump(), "ads settings");
    // A load problem is only logged; the caller gets no result to check.
    if (!error.empty()) engine::Log::Error(error);
}
