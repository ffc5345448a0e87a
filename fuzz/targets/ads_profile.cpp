// The ad networks' simulation profile: a refused document changes no network and not the seed; an
// accepted one, written out in the same format and read over the result, changes nothing, and read
// again over the profiles held before gives the same result as the first time.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/adsim/SimProfile.h"

namespace {
// A process-wide profile store is driven through repeated loads and compared as whole JSON
// documents. Held puts the store in a known state, Load applies the parsed input to it, and
// Written turns all of it into a document. Text that does not parse returns before the store is
// touched. The store outlives each call, so Held has to run before each Load of the input, or the
// result would depend on earlier loads.
constexpr const char* kNetworks[] = {"admob", "audience", "unityads"};

nlohmann::json Seconds(const adsim::Range& r) {
    return nlohmann::json::array({r.min, r.max});
}

// The profiles held, in the document's own format: every member of every network and format.
nlohmann::json Written() {
    // The comparisons see only what is written here: a profile member left out could change on a
    // refused document and pass unnoticed.
    nlohmann::json networks = nlohmann::json::object();
    for (const char* name : kNetworks) {
        const adsim::NetworkProfile& n = adsim::SimProfiles::Network(name);
        nlohmann::json adapters = nlohmann::json::array();
        // Adapters form an array, so a change in their order counts as a difference; networks and
        // formats are object keys, which nlohmann::json compares whatever order they were added
        // in.
        for (const auto& a : n.adapters) adapters.push_back({{"name", a.name}, {"ready", a.ready}});
        nlohmann::json formats = nlohmann::json::object();
        for (const auto& [k, f] : n.formats)
            formats[k] = {{"fill_rate", f.fillRate},
                          {"load_time", Seconds(f.loadTime)},
                          {"view_time", Seconds(f.viewTime)},
                          {"watch_to_end", f.watchToEnd},
                          {"close_early", f.closeEarly},
                          {"show_fails", f.showFails},
                          {"click_rate", f.clickRate},
                          {"faults",
                           {{"load_no_answer", f.loadNoAnswer},
                            {"show_no_answer", f.showNoAnswer},
                            {"duplicate", f.duplicate},
                            {"reorder", f.reorder}}}};
        networks[name] = {{"supported", n.supported},
                          {"init_delay", n.initDelay},
                          {"adapters", adapters},
                          {"response_adapter", n.responseAdapter},
                          {"formats", formats}};
    }
    return {{"seed", adsim::SimProfiles::Seed()}, {"networks", networks}};
}

void Held() {
    adsim::SimProfiles::SetSeed(77);
    adsim::NetworkProfile n;
    n.adapters = {{"Mediation.One", true}, {"Mediation.Two", false}};
    n.responseAdapter = "Admob.Adapter";
    n.formats["banner"].fillRate = 0.5;
    n.formats["rewarded"].viewTime = {3, 9};
    adsim::SimProfiles::Set("admob", n);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    std::string problem;
    std::optional<nlohmann::json> doc = engine::ParseJson(fuzz::Text(data, size), problem);
    if (!doc) return 0;
    // Each reading starts in a world of its own, from the shipped file and the held profile.
    auto run = std::make_unique<engine::World>();
    Held();
    const nlohmann::json before = Written();
    std::vector<std::string> errors;
    const bool ok = adsim::SimProfiles::Load(*doc, &errors);
    const nlohmann::json after = Written();
    if (!ok) {
        fuzz::Require(!errors.empty(), "a refused profile says why");
        fuzz::Require(after == before, "a refused profile changes nothing");
        return 0;
    }
    fuzz::Require(errors.empty(), "an accepted profile has no problems");
    fuzz::Require(adsim::SimProfiles::Load(after), "the written profiles read");
    fuzz::Require(Written() == after, "the written profiles read back as themselves");
    run.reset();
    run = std::make_unique<engine::World>();
    Held();
    fuzz::Require(adsim::SimProfiles::Load(*doc), "the same document reads again");
    fuzz::Require(Written() == after, "the same document gives the same profiles");
    return 0;
}
