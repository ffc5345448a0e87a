// The attribution simulation profile: a refused document leaves the profile in use as it was; an
// accepted one, written out in the same format, reads back over another profile as itself.
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/attribution/AttributionService.h"

using attribution::AttributionService;
using attribution::Profile;

namespace {
// The attribution service holds one current profile, which each parsed input is applied to:
// SetProfile puts a known one in place, ApplyProfileJson changes it and CurrentProfile reads the
// result. An accepted result then goes through Write and back over a different profile. Same
// compares the optional links and the exact delays, so having no link differs from having an empty
// one.
bool Same(const Profile& a, const Profile& b) {
    return a.deferredDeeplink == b.deferredDeeplink && a.answerDelaySeconds == b.answerDelaySeconds;
}

nlohmann::ordered_json Write(const Profile& p) {
    // ordered_json keeps members in the order they are added; plain json would sort them, and
    // "source" before "campaign" would come back swapped.
    nlohmann::ordered_json d;
    d["answer"] = p.deferredDeeplink.has_value();
    d["delaySeconds"] = p.answerDelaySeconds;
    if (p.deferredDeeplink) {
        // Starting from an object makes an empty link come out as {} and not null, with "answer"
        // true; no link gives "answer" false and no "data".
        nlohmann::ordered_json data = nlohmann::ordered_json::object();
        for (const auto& [k, v] : *p.deferredDeeplink) data[k] = v;
        d["data"] = data;
    }
    nlohmann::ordered_json j;
    j["deferredDeeplink"] = d;
    return j;
}

Profile Held() {
    Profile p;
    p.deferredDeeplink = attribution::DeeplinkData{{"campaign", "winter"}, {"source", "fuzz"}};
    p.answerDelaySeconds = 2.5;
    return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    std::string problem;
    auto doc = engine::ParseJson<nlohmann::ordered_json>(fuzz::Text(data, size), problem);
    if (!doc) return 0;
    AttributionService::SetProfile(Held());
    std::vector<std::string> errors;
    const bool ok = AttributionService::ApplyProfileJson(*doc, &errors);
    // A copy, since SetProfile below replaces the profile in use.
    const Profile p = AttributionService::CurrentProfile();
    if (!ok) {
        fuzz::Require(!errors.empty(), "a refused profile says why");
        fuzz::Require(Same(p, Held()), "a refused profile leaves the one in use");
        return 0;
    }
    fuzz::Require(errors.empty(), "an accepted profile has no problems");
    // Keys of the deep link are the document's, each once.
    if (p.deferredDeeplink) {
        // A repeated key would also be lost in Write, where data[k] keeps one value per key.
        std::set<std::string> keys;
        for (const auto& [k, v] : *p.deferredDeeplink)
            fuzz::Require(keys.insert(k).second, "each deep-link key once");
    }
    // A member the written document failed to set would show here as no link or a delay of 9.
    AttributionService::SetProfile(Profile{std::nullopt, 9.0});
    fuzz::Require(AttributionService::ApplyProfileJson(Write(p)), "a written profile reads");
    fuzz::Require(Same(AttributionService::CurrentProfile(), p), "a written profile reads back as itself");
    return 0;
}
