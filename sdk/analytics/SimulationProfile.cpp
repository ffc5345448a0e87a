/*
 * Reads a simulation profile from JSON and lays it over one the caller already holds. Load fetches
 * the text and hands it to Parse, which refuses unknown keys first and then checks the seed and
 * the remote-config documents in turn. The changes are made on a copy that replaces out as the
 * last step, so each early return with a problem leaves the caller's profile whole. The resulting
 * documents are sorted by time.
 */
#include "sdk/analytics/SimulationProfile.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Resources.h"

namespace sdk::analytics {

std::filesystem::path SimulationProfile::DefaultPath() {
    return engine::Resources::Root() / "Simulation" / "analytics.json";
}

std::string SimulationProfile::Load(const std::filesystem::path& path, SimulationProfile& out) {
    std::string problem;
    std::optional<std::string> text =
        engine::ReadTextFile(path, engine::kJsonLimits<nlohmann::json>.MaxBytes, problem);
    if (!text) return "analytics profile " + path.string() + ": " + problem;
    return Parse(*text, path.string(), out);
}

std::string SimulationProfile::Parse(std::string_view text, std::string_view origin, SimulationProfile& out) {
    const std::string where = "analytics profile " + std::string(origin) + ": ";
    std::string problem;
    std::optional<nlohmann::json> parsed = engine::ParseJson(text, problem);
    if (!parsed) return where + problem;
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) return where + "must hold a JSON object";
    std::vector<std::string> unknown;
    engine::ReportUnknownKeys(j, {"seed", "remoteConfigs"}, "", unknown);
    // A "remoteConfigs" of the wrong type is passed over here and gets its own message further
    // down. Of the unknown keys collected, the first alone is reported.
    if (auto it = j.find("remoteConfigs"); it != j.end() && it->is_array())
        for (size_t i = 0; i < it->size(); ++i)
            engine::ReportUnknownKeys((*it)[i], {"afterSeconds", "values"},
                                      "remoteConfigs[" + std::to_string(i) + "]", unknown);
    if (!unknown.empty()) return where + unknown.front();

    // What the document leaves out keeps the value held before.
    SimulationProfile p = out;
    // Null and absent differ: null clears a seed held before, while a missing key keeps it.
    if (auto it = j.find("seed"); it != j.end() && it->is_null()) {
        p.Seed.reset();
    } else if (it != j.end()) {
        // Negative numbers and 7.0 are not unsigned integers and are refused. The range is tested
        // on 64 bits before the cast, otherwise 4294967296 would wrap round to 0.
        if (!it->is_number_unsigned() || it->get<uint64_t>() > UINT32_MAX)
            return where + "\"seed\" must be a whole number from 0 to 4294967295";
        p.Seed = static_cast<uint32_t>(it->get<uint64_t>());
    }
    if (auto it = j.find("remoteConfigs"); it != j.end()) {
        if (!it->is_array()) return where + "\"remoteConfigs\" must be a list";
        // A list that is present replaces the held one as a whole, with no merging by entry; an
        // empty list therefore removes the earlier documents.
        p.RemoteConfigs.clear();
        for (size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& d = (*it)[i];
            const std::string item = "remoteConfigs[" + std::to_string(i) + "]";
            if (!d.is_object()) return where + item + " must be an object";
            RemoteConfigDocument doc;
            auto after = d.find("afterSeconds");
            // The order of the tests matters: get<double>() throws on a value that is not a
            // number, so the type comes first.
            if (after == d.end() || !after->is_number() || !std::isfinite(after->get<double>()) ||
                after->get<double>() < 0.0)
                return where + item + ".afterSeconds must be a number of seconds, 0 or more";
            doc.AfterSeconds = after->get<double>();
            auto values = d.find("values");
            if (values == d.end() || !values->is_object()) return where + item + ".values must be an object";
            for (auto v = values->begin(); v != values->end(); ++v) {
                // Numbers are kept as text: 3 becomes "3" and 2.50 becomes "2.5". Booleans, null,
                // lists and objects are refused.
                if (v->is_string())
                    doc.Values[v.key()] = v->get<std::string>();
                else if (v->is_number())
                    doc.Values[v.key()] = v->dump();
                else
                    return where + item + ".values." + v.key() + " must be a text or a number";
            }
            p.RemoteConfigs.push_back(std::move(doc));
        }
        // Arrival order is time order, whatever order the file lists them in.
        std::stable_sort(p.RemoteConfigs.begin(), p.RemoteConfigs.end(),
                         [](const RemoteConfigDocument& a, const RemoteConfigDocument& b) {
                             // Must stay a strict "less than", as sorting requires. Documents with
                             // equal times keep the order of the file because the sort is stable.
                             return a.AfterSeconds < b.AfterSeconds;
                         });
    }
    out = std::move(p);
    return {};
}

}  // namespace sdk::analytics
