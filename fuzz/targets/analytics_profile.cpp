// The analytics simulation profile: a refused document leaves the profile held as it was; an
// accepted one, written out in the same format, reads back over any profile as the same profile.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "sdk/analytics/SimulationProfile.h"

using sdk::analytics::SimulationProfile;

namespace {
// Parsing is checked on local profiles: Held gives the starting one, Parse applies the input to
// it, and an accepted result goes through Write and Parse again into a profile with other
// contents. Same decides both outcomes, comparing seeds, then the remote documents position by
// position, with delays and values matched exactly.
bool Same(const SimulationProfile& a, const SimulationProfile& b) {
    if (a.Seed != b.Seed || a.RemoteConfigs.size() != b.RemoteConfigs.size()) return false;
    for (size_t i = 0; i < a.RemoteConfigs.size(); ++i)
        if (a.RemoteConfigs[i].AfterSeconds != b.RemoteConfigs[i].AfterSeconds ||
            a.RemoteConfigs[i].Values != b.RemoteConfigs[i].Values)
            return false;
    return true;
}

std::string Write(const SimulationProfile& p) {
    nlohmann::json j;
    // No seed is written as null, which has to read back as no seed: the profile it is read into
    // holds seed 1, and keeping that would fail Same.
    j["seed"] = p.Seed ? nlohmann::json(*p.Seed) : nlohmann::json();
    j["remoteConfigs"] = nlohmann::json::array();
    for (const auto& d : p.RemoteConfigs) {
        nlohmann::json values = nlohmann::json::object();
        for (const auto& [k, v] : d.Values) values[k] = v;
        j["remoteConfigs"].push_back({{"afterSeconds", d.AfterSeconds}, {"values", values}});
    }
    return j.dump();
}

SimulationProfile Held() {
    SimulationProfile p;
    p.Seed = 99;
    p.RemoteConfigs.push_back({1.5, {{"show_ad", "1"}}});
    return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    SimulationProfile p = Held();
    const std::string error = SimulationProfile::Parse(fuzz::Text(data, size), "fuzz", p);
    if (!error.empty()) {
        // Held builds a new profile on each call, so p is compared with a copy Parse never had.
        fuzz::Require(Same(p, Held()), "a refused profile leaves the held one as it was");
        return 0;
    }
    // Starting at 1 pairs each document with the one before it; none or one passes, and equal
    // times are allowed.
    for (size_t i = 1; i < p.RemoteConfigs.size(); ++i)
        fuzz::Require(p.RemoteConfigs[i - 1].AfterSeconds <= p.RemoteConfigs[i].AfterSeconds,
                      "documents are in arrival order");
    SimulationProfile back;
    back.Seed = 1;
    back.RemoteConfigs.push_back({9.0, {{"x", "y"}}});
    fuzz::Require(SimulationProfile::Parse(Write(p), "written", back).empty(), "a written profile reads");
    fuzz::Require(Same(back, p), "a written profile reads back as itself");
    return 0;
}
