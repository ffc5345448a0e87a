#include "sdk/adsim/SimProfile.h"

#include <cmath>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/PerWorld.h"
#include "engine/core/Resources.h"

namespace adsim {
namespace {

struct State {
    // The profiles and seed the program set up: a world made beside another starts with the same.
    bool loaded = false;
    uint32_t seed = 20260301u;
    std::map<std::string, NetworkProfile, std::less<>> networks;
    // The run's randomness, each world's own, so a world replays from the seed whatever another drew.
    std::map<std::string, std::unique_ptr<Dice>, std::less<>> dice;

    State() = default;
    State(const State& o) : loaded(o.loaded), seed(o.seed), networks(o.networks) {}
    State& operator=(const State&) = delete;
};

State& state() {
    return engine::LaunchValue<State>::Current();
}

// FNV-1a over the text "a/b", with the seed mixed into the starting value. The slash keeps the
// pairs ("ab", "c") and ("a", "bc") from hashing the same text, and a result of 0 is replaced by
// 1.
uint32_t Hash(uint32_t seed, std::string_view a, std::string_view b) {
    uint32_t h = 2166136261u ^ seed;
    for (char c : a) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    h = (h ^ '/') * 16777619u;
    for (char c : b) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h ? h : 1u;
}

// The names the stand-ins ask for: anything else in a profile is a misspelling.
constexpr std::string_view kNetworks[] = {"admob", "audience", "unityads"};
constexpr std::string_view kFormats[] = {"banner", "big_banner", "interstitial", "rewarded",
                                         "rewarded_interstitial"};

// N is deduced from the array argument, so the lists of names can grow without a count to
// maintain.
template <size_t N>
bool Known(const std::string_view (&names)[N], std::string_view name) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

// Reads the members a document gives over the values held; problems name the member by its path.
class Reader {
public:
    // Keeps a reference to the caller's list, which therefore has to outlive the reader.
    explicit Reader(std::vector<std::string>& errors) : m_errors(errors) {}

    // An absent key leaves out as it was. The range test is written as a negated "inside", because
    // both comparisons are false for NaN and it is then refused along with values out of range.
    void Number(const nlohmann::json& o, const char* key, double& out, double lo, double hi,
                const std::string& where) {
        auto it = o.find(key);
        if (it == o.end()) return;
        if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi)) {
            Problem(engine::JoinKey(where, key) + " must be a number from " + engine::NumberText(lo) +
                    " to " + engine::NumberText(hi));
            return;
        }
        out = it->get<double>();
    }

    // Accepts one number or an ordered pair: 2 becomes {2, 2}, a fixed time for which Dice::In
    // makes no draw, and [1, 3] becomes {1, 3}. [3, 1], a negative number or a list of another
    // length is a problem and leaves out unchanged.
    void Seconds(const nlohmann::json& o, const char* key, Range& out, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end()) return;
        auto seconds = [](const nlohmann::json& v) {
            return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0;
        };
        if (seconds(*it)) {
            out = {it->get<double>(), it->get<double>()};
            return;
        }
        if (it->is_array() && it->size() == 2 && seconds((*it)[0]) && seconds((*it)[1]) &&
            (*it)[0].get<double>() <= (*it)[1].get<double>()) {
            out = {(*it)[0].get<double>(), (*it)[1].get<double>()};
            return;
        }
        Problem(engine::JoinKey(where, key) + " must be seconds or [min, max] seconds, 0 or more");
    }

    void Format(const nlohmann::json& o, const std::string& where, FormatProfile& f) {
        if (!Object(o, where)) return;
        engine::ReportUnknownKeys(o,
                                  {"fill_rate", "load_time", "view_time", "watch_to_end", "close_early",
                                   "show_fails", "click_rate", "faults"},
                                  where, m_errors);
        Number(o, "fill_rate", f.fillRate, 0, 1, where);
        Seconds(o, "load_time", f.loadTime, where);
        Seconds(o, "view_time", f.viewTime, where);
        // The three outcome values are weights, not probabilities, hence the wide limit: they need
        // not add up to 1, as Dice::Viewer divides the draw among their sum.
        Number(o, "watch_to_end", f.watchToEnd, 0, 1e9, where);
        Number(o, "close_early", f.closeEarly, 0, 1e9, where);
        Number(o, "show_fails", f.showFails, 0, 1e9, where);
        Number(o, "click_rate", f.clickRate, 0, 1, where);
        if (auto it = o.find("faults"); it != o.end()) {
            const std::string faults = where + ".faults";
            if (!Object(*it, faults)) return;
            engine::ReportUnknownKeys(*it, {"load_no_answer", "show_no_answer", "duplicate", "reorder"},
                                      faults, m_errors);
            Number(*it, "load_no_answer", f.loadNoAnswer, 0, 1, faults);
            Number(*it, "show_no_answer", f.showNoAnswer, 0, 1, faults);
            Number(*it, "duplicate", f.duplicate, 0, 1, faults);
            Number(*it, "reorder", f.reorder, 0, 1, faults);
        }
    }

    void Network(const nlohmann::json& o, const std::string& where, NetworkProfile& n) {
        if (!Object(o, where)) return;
        engine::ReportUnknownKeys(o, {"supported", "init_delay", "adapters", "response_adapter", "formats"},
                                  where, m_errors);
        if (auto it = o.find("supported"); it != o.end()) {
            if (it->is_boolean())
                n.supported = it->get<bool>();
            else
                Problem(where + ".supported must be true or false");
        }
        Number(o, "init_delay", n.initDelay, 0, 3600, where);
        if (auto it = o.find("adapters"); it != o.end()) Adapters(*it, where + ".adapters", n.adapters);
        if (auto it = o.find("response_adapter"); it != o.end()) {
            if (it->is_string())
                n.responseAdapter = it->get<std::string>();
            else
                Problem(where + ".response_adapter must be a text");
        }
        if (auto it = o.find("formats"); it != o.end()) {
            const std::string formats = where + ".formats";
            if (!Object(*it, formats)) return;
            // An unknown format is reported and the loop goes on, so one pass lists every problem.
            // For a format not held yet, n.formats[k] creates an entry with the built-in values,
            // which then fill in whatever the document leaves out.
            for (auto& [k, v] : it->items()) {
                if (!Known(kFormats, k)) {
                    Problem("unknown key \"" + engine::JoinKey(formats, k) + "\"");
                    continue;
                }
                // A format the network had keeps what the document does not name.
                Format(v, engine::JoinKey(formats, k), n.formats[k]);
            }
        }
    }

    // The list replaces the one held: mediation adapters are a set, not a patch.
    void Adapters(const nlohmann::json& list, const std::string& where, std::vector<MediationAdapter>& out) {
        if (!list.is_array()) {
            Problem(where + " must be a list");
            return;
        }
        // Gathered in a local list and moved over the old one at the end. A malformed item is
        // skipped here, but its problem makes Apply throw away the whole copy, so a shortened list
        // never reaches the held profiles.
        std::vector<MediationAdapter> adapters;
        for (size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& a = list[i];
            const std::string item = where + "[" + std::to_string(i) + "]";
            if (!Object(a, item)) continue;
            engine::ReportUnknownKeys(a, {"name", "ready"}, item, m_errors);
            auto name = a.find("name");
            auto ready = a.find("ready");
            if (name == a.end() || !name->is_string()) {
                Problem(item + ".name must be a text");
                continue;
            }
            if (ready != a.end() && !ready->is_boolean()) {
                Problem(item + ".ready must be true or false");
                continue;
            }
            // A missing "ready" counts as true; only an explicit false makes the adapter not
            // ready.
            adapters.push_back({name->get<std::string>(), ready == a.end() || ready->get<bool>()});
        }
        out = std::move(adapters);
    }

    // Both tests and reports, so callers just return or skip on false.
    bool Object(const nlohmann::json& o, const std::string& where) {
        if (o.is_object()) return true;
        Problem(where + " must be an object");
        return false;
    }

    void Problem(std::string text) { m_errors.push_back(std::move(text)); }

private:
    std::vector<std::string>& m_errors;
};

// Reads a document over the profiles held; nothing changes when it has a problem.
bool Apply(const nlohmann::json& doc, std::vector<std::string>& errors) {
    State& s = state();
    // Everything is read into found, seed and networks, leaving the state untouched until the end.
    // Starting from a copy of the held networks is what lets a document name only the members it
    // changes.
    std::vector<std::string> found;
    Reader read(found);
    uint32_t seed = s.seed;
    std::map<std::string, NetworkProfile, std::less<>> networks = s.networks;
    if (read.Object(doc, "the profile")) {
        engine::ReportUnknownKeys(doc, {"seed", "networks"}, "", found);
        if (auto it = doc.find("seed"); it != doc.end()) {
            // The JSON parser stores a non-negative whole number as unsigned, so -1 and 1.5 fail
            // the first test and 4294967296 fails the second.
            if (it->is_number_unsigned() && it->get<uint64_t>() <= UINT32_MAX)
                seed = static_cast<uint32_t>(it->get<uint64_t>());
            else
                read.Problem("seed must be a whole number from 0 to 4294967295");
        }
        if (auto it = doc.find("networks"); it != doc.end() && read.Object(*it, "networks")) {
            for (auto& [k, v] : it->items()) {
                if (!Known(kNetworks, k)) {
                    read.Problem("unknown key \"" + engine::JoinKey("networks", k) + "\"");
                    continue;
                }
                read.Network(v, engine::JoinKey("networks", k), networks[k]);
            }
        }
    }
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return false;
    }
    // The commit: nothing above this point has altered the state. The dice go even when the seed
    // stayed the same, so each stream starts again from its first draw.
    s.seed = seed;
    s.networks = std::move(networks);
    s.dice.clear();
    return true;
}

// A file that cannot be read or parsed gives one problem and, like a refused document, changes
// nothing.
bool ApplyFile(const std::filesystem::path& path, std::vector<std::string>& errors) {
    std::string problem;
    std::optional<nlohmann::json> doc = engine::ReadJsonFile(path, problem);
    if (!doc) {
        errors.push_back(problem);
        return false;
    }
    return Apply(*doc, errors);
}

void EnsureLoaded() {
    State& s = state();
    if (s.loaded) return;
    // Set before the attempt, so a file that fails is reported once and not read again at every
    // lookup. After a failure the networks map stays empty and lookups get the built-in fallback.
    s.loaded = true;
    std::vector<std::string> errors;
    if (!ApplyFile(SimProfiles::ShippedPath(), errors)) {
        std::string text = "ads profile " + SimProfiles::ShippedPath().string() + ":";
        for (const std::string& e : errors) text += "\n  " + e;
        engine::Log::Error(text + "\n  every network fills at once");
    }
}

}  // namespace

// Returns a reference in either case: to the static default for a format without an entry,
// otherwise into this profile's map, where it lasts only as long as the entry.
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

// An empty or inverted range gives its minimum without a draw. Otherwise the draw is scaled to a
// fraction below 1: a draw of 2147483648 gives 0.5, and the range 2 to 6 then yields 4.
double Dice::In(Range r) {
    if (r.max <= r.min) return r.min;
    double u = m_rng.NextU32() / 4294967296.0;
    return r.min + (r.max - r.min) * u;
}

// Picks by weight along one line. With weights 6, 3 and 1 the draw falls in 0 to 10: below 6
// watches to the end, 6 to below 9 closes early, the rest fails to show. When all weights are zero
// the viewer watches to the end and nothing is drawn.
ViewerOutcome Dice::Viewer(const FormatProfile& f) {
    double total = f.watchToEnd + f.closeEarly + f.showFails;
    if (total <= 0) return ViewerOutcome::WatchToEnd;
    double u = m_rng.NextU32() / 4294967296.0 * total;
    if (u < f.watchToEnd) return ViewerOutcome::WatchToEnd;
    if (u < f.watchToEnd + f.closeEarly) return ViewerOutcome::CloseEarly;
    return ViewerOutcome::ShowFails;
}

// A name without a profile gets the built-in defaults rather than an error. The reference
// otherwise points into the held map, so it should be used before the profiles are next loaded or
// reset.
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
    // The shipped file has to be in place first. Read later, at the first lookup, it would be laid
    // over this document and undo its changes.
    EnsureLoaded();
    std::vector<std::string> found;
    const bool ok = Apply(doc, found);
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return ok;
}

bool SimProfiles::LoadFile(const std::filesystem::path& path, std::vector<std::string>* errors) {
    EnsureLoaded();
    std::vector<std::string> found;
    const bool ok = ApplyFile(path, found);
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return ok;
}

bool SimProfiles::LoadShipped(std::vector<std::string>* errors) {
    State& s = state();
    s.seed = 20260301u;
    s.networks.clear();
    s.dice.clear();
    s.loaded = true;
    std::vector<std::string> found;
    const bool ok = ApplyFile(ShippedPath(), found);
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return ok;
}

std::filesystem::path SimProfiles::ShippedPath() {
    return engine::Resources::Root() / "Simulation" / "ads.json";
}

// Replaces the network's whole profile, formats included, where Load merges member by member. The
// name is not checked against the known networks.
void SimProfiles::Set(std::string_view network, NetworkProfile profile) {
    EnsureLoaded();
    state().networks[std::string(network)] = std::move(profile);
    // Dice keep their streams: a changed profile does not restart the run's randomness.
}

void SimProfiles::SetSeed(uint32_t seed) {
    // Loading first matters because the shipped document may carry a seed of its own, which would
    // overwrite this one at the next lookup.
    EnsureLoaded();
    state().seed = seed;
    state().dice.clear();
}

uint32_t SimProfiles::Seed() {
    return state().seed;
}

}  // namespace adsim
