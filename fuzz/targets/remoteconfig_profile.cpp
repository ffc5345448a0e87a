// The remote-configuration service profile: a refused document gives the base profile unchanged; an
// accepted one, written out in the same format, reads back over the built-in profile as itself.
#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/remoteconfig/RemoteConfig.h"

using remoteconfig::ServiceProfile;

namespace {
// The delays are compared exactly, without a tolerance, so the written form has to keep their full
// value.
bool Same(const ServiceProfile& a, const ServiceProfile& b) {
    return a.dependency == b.dependency && a.dependencyDelay == b.dependencyDelay &&
           a.defaultsDelay == b.defaultsDelay && a.fetchDelay == b.fetchDelay &&
           a.activateDelay == b.activateDelay && a.fetch == b.fetch &&
           a.throttleSeconds == b.throttleSeconds && a.serverValues == b.serverValues;
}

// The dependency status is written as its name, while the other fields go in as they are held.
std::string Write(const ServiceProfile& p) {
    // Starts as an object because a default JSON value is null: a profile without server values
    // must write {} here.
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [k, v] : p.serverValues) values[k] = v;
    nlohmann::json j = {{"dependency", std::string(remoteconfig::DependencyStatusName(p.dependency))},
                        {"dependency_delay", p.dependencyDelay},
                        {"defaults_delay", p.defaultsDelay},
                        {"fetch_delay", p.fetchDelay},
                        {"activate_delay", p.activateDelay},
                        {"fetch", p.fetch},
                        {"throttle_seconds", p.throttleSeconds},
                        {"values", values}};
    return j.dump();
}

// Sets a few fields by hand, so that a refused document which still changed one of them would be
// noticed.
ServiceProfile Base() {
    ServiceProfile p;
    p.fetch = "throttled";
    p.fetchDelay = 7;
    p.serverValues = {{"ad_inter", "{}"}};
    return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    std::string problem;
    std::optional<nlohmann::json> doc = engine::ParseJson(fuzz::Text(data, size), problem);
    // Text that is not JSON never reaches the profile reader, so there is nothing to check.
    if (!doc) return 0;
    std::vector<std::string> errors;
    const ServiceProfile p = ServiceProfile::FromJson(*doc, &errors, Base());
    // The error list decides whether the document was refused; the returned profile is then
    // compared with a freshly made base.
    if (!errors.empty()) {
        fuzz::Require(Same(p, Base()), "a refused profile gives the base unchanged");
        return 0;
    }
    std::optional<nlohmann::json> written = engine::ParseJson(Write(p), problem);
    fuzz::Require(written.has_value(), "a written profile is JSON");
    std::vector<std::string> again;
    // Base() is deliberately not passed here. A value that p took from it, such as the fetch delay
    // of 7 when the input leaves that alone, has to travel through the written document to come
    // back.
    const ServiceProfile back = ServiceProfile::FromJson(*written, &again);
    fuzz::Require(again.empty(), "a written profile reads");
    fuzz::Require(Same(back, p), "a written profile reads back as itself");
    return 0;
}
