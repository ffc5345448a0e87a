#include "sdk/adsim/SimProfile.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace adsim {
namespace {

struct State {
    bool loaded = false;
    uint32_t seed = 20260301u;
    std::map<std::string, NetworkProfile, std::less<>> networks;
    std::map<std::string, std::unique_ptr<Dice>, std::less<>> dice;
};

State& state() {
    static State s;
    return s;
}

uint32_t Hash(uint32_t seed, std::string_view a, std::string_view b) {
    uint32_t h = 2166136261u ^ seed;
    for (char c : a) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    h = (h ^ '/') * 16777619u;
    for (char c : b) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h ? h : 1u;
}

void Err(std::vector<std::string>* errors, std::string text) {
    engine::Log::Warning("ads simulation: " + text);
    if (errors) errors->push_back(std::move(text));
}

void ReadNumber(const nlohmann::json& o, const char* key, double& out, double lo, double hi,
                const std::string& where, std::vector<std::string>* errors) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
        Err(errors, where + "." + key + " is not a number in [" + std::to_string(lo) + ", " +
                        std::to_string(hi) + "]; default kept");
        return;
    }
    out = it->get<double>();
}

void ReadRange(const nlohmann::json& o, const char* key, Range& out, const std::string& where,
               std::vector<std::string>* errors) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (it->is_number() && it->get<double>() >= 0) {
        out = {it->get<double>(), it->get<double>()};
        return;
    }
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number() &&
        (*it)[0].get<double>() >= 0 && (*it)[0].get<double>() <= (*it)[1].get<double>()) {
        out = {(*it)[0].get<double>(), (*it)[1].get<double>()};
        return;
    }
    Err(errors, where + "." + key + " is not [min, max] seconds; default kept");
}

FormatProfile ReadFormat(const nlohmann::json& o, const std::string& where,
                         std::vector<std::string>* errors) {
    FormatProfile f;
    if (!o.is_object()) {
        Err(errors, where + " is not an object; defaults used");
        return f;
    }
    ReadNumber(o, "fill_rate", f.fillRate, 0, 1, where, errors);
    ReadRange(o, "load_time", f.loadTime, where, errors);
    ReadRange(o, "view_time", f.viewTime, where, errors);
    ReadNumber(o, "watch_to_end", f.watchToEnd, 0, 1e9, where, errors);
    ReadNumber(o, "close_early", f.closeEarly, 0, 1e9, where, errors);
    ReadNumber(o, "show_fails", f.showFails, 0, 1e9, where, errors);
    ReadNumber(o, "click_rate", f.clickRate, 0, 1, where, errors);
    if (auto it = o.find("faults"); it != o.end()) {
        if (!it->is_object()) {
            Err(errors, where + ".faults is not an object; no faults");
        } else {
            ReadNumber(*it, "load_no_answer", f.loadNoAnswer, 0, 1, where + ".faults", errors);
            ReadNumber(*it, "show_no_answer", f.showNoAnswer, 0, 1, where + ".faults", errors);
            ReadNumber(*it, "duplicate", f.duplicate, 0, 1, where + ".faults", errors);
            ReadNumber(*it, "reorder", f.reorder, 0, 1, where + ".faults", errors);
        }
    }
    return f;
}

NetworkProfile ReadNetwork(const nlohmann::json& o, const std::string& where,
                           std::vector<std::string>* errors) {
    NetworkProfile n;
    if (!o.is_object()) {
        Err(errors, where + " is not an object; defaults used");
        return n;
    }
    if (auto it = o.find("supported"); it != o.end()) {
        if (it->is_boolean())
            n.supported = it->get<bool>();
        else
            Err(errors, where + ".supported is not true/false; default kept");
    }
    ReadNumber(o, "init_delay", n.initDelay, 0, 3600, where, errors);
    if (auto it = o.find("adapters"); it != o.end()) {
        if (!it->is_array()) {
            Err(errors, where + ".adapters is not an array; none listed");
        } else {
            for (auto& a : *it) {
                if (a.is_object() && a.contains("name") && a["name"].is_string())
                    n.adapters.push_back(
                        {a["name"].get<std::string>(),
                         !(a.contains("ready") && a["ready"].is_boolean()) || a["ready"].get<bool>()});
                else
                    Err(errors, where + ".adapters holds an entry without a name; skipped");
            }
        }
    }
    if (auto it = o.find("response_adapter"); it != o.end() && it->is_string())
        n.responseAdapter = it->get<std::string>();
    if (auto it = o.find("formats"); it != o.end()) {
        if (!it->is_object()) {
            Err(errors, where + ".formats is not an object; defaults used");
        } else {
            for (auto& [k, v] : it->items()) n.formats[k] = ReadFormat(v, where + "." + k, errors);
        }
    }
    return n;
}

void EnsureLoaded() {
    State& s = state();
    if (s.loaded) return;
    s.loaded = true;
    auto doc = engine::Resources::LoadJson("Simulation/ads");
    if (!doc) {
        engine::Log::Warning("ads simulation: Simulation/ads.json not found; every network fills at once");
        return;
    }
    SimProfiles::Load(*doc);
}

}  // namespace

const FormatProfile& NetworkProfile::Format(std::string_view format) const {
    static const FormatProfile fallback;
    auto it = formats.find(format);
    return it == formats.end() ? fallback : it->second;
}

bool Dice::Chance(double p) {
    if (p <= 0) return false;
    if (p >= 1) return true;
    return m_rng.NextU32() < static_cast<uint32_t>(p * 4294967295.0);
}

double Dice::In(Range r) {
    if (r.max <= r.min) return r.min;
    double u = m_rng.NextU32() / 4294967296.0;
    return r.min + (r.max - r.min) * u;
}

ViewerOutcome Dice::Viewer(const FormatProfile& f) {
    double total = f.watchToEnd + f.closeEarly + f.showFails;
    if (total <= 0) return ViewerOutcome::WatchToEnd;
    double u = m_rng.NextU32() / 4294967296.0 * total;
    if (u < f.watchToEnd) return ViewerOutcome::WatchToEnd;
    if (u < f.watchToEnd + f.closeEarly) return ViewerOutcome::CloseEarly;
    return ViewerOutcome::ShowFails;
}

const NetworkProfile& SimProfiles::Network(std::string_view name) {
    EnsureLoaded();
    static const NetworkProfile fallback;
    auto& n = state().networks;
    auto it = n.find(name);
    return it == n.end() ? fallback : it->second;
}

Dice& SimProfiles::DiceFor(std::string_view network, std::string_view format) {
    EnsureLoaded();
    State& s = state();
    std::string key = std::string(network) + "/" + std::string(format);
    auto it = s.dice.find(key);
    if (it == s.dice.end())
        it = s.dice.emplace(key, std::make_unique<Dice>(Hash(s.seed, network, format))).first;
    return *it->second;
}

bool SimProfiles::Load(const nlohmann::json& doc, std::vector<std::string>* errors) {
    State& s = state();
    s.loaded = true;
    s.dice.clear();
    if (!doc.is_object()) {
        Err(errors, "the profile document is not a JSON object; defaults used");
        s.networks.clear();
        return false;
    }
    if (auto it = doc.find("seed"); it != doc.end()) {
        if (it->is_number_unsigned() || (it->is_number_integer() && it->get<int64_t>() >= 0))
            s.seed = static_cast<uint32_t>(it->get<uint64_t>());
        else
            Err(errors, "seed is not a whole number; default kept");
    }
    s.networks.clear();
    if (auto it = doc.find("networks"); it != doc.end()) {
        if (!it->is_object()) {
            Err(errors, "networks is not an object; defaults used");
            return false;
        }
        for (auto& [k, v] : it->items()) s.networks[k] = ReadNetwork(v, k, errors);
    }
    return true;
}

bool SimProfiles::LoadFile(const std::string& path, std::vector<std::string>* errors) {
    auto text = engine::ReadFile(path);
    if (!text) {
        Err(errors, "cannot read " + path + "; profiles unchanged");
        return false;
    }
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        Err(errors, path + " is not JSON; profiles unchanged");
        return false;
    }
    return Load(doc, errors);
}

void SimProfiles::Set(std::string_view network, NetworkProfile profile) {
    EnsureLoaded();
    state().networks[std::string(network)] = std::move(profile);
    // Dice keep their streams: a changed profile does not restart the run's randomness.
}

void SimProfiles::SetSeed(uint32_t seed) {
    EnsureLoaded();
    state().seed = seed;
    state().dice.clear();
}

uint32_t SimProfiles::Seed() {
    return state().seed;
}

void SimProfiles::Reset() {
    State& s = state();
    s.loaded = false;
    s.seed = 20260301u;
    s.networks.clear();
    s.dice.clear();
}

}  // namespace adsim
