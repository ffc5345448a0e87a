// The remote interstitial rule document ("start|interval" -> countries), served by the remote
// configuration: a document without a usable rule for the device's country gives the built-in start
// level and interval with the lookup marked as fallen back (a malformed one keeps the rule its country
// matched before the fault); a rule found reads back from a document that holds only it.
#include <nlohmann/json.hpp>

#include "ads/AdsRemoteConfig.h"
#include "ads/AdsSettings.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace {
// Serves text as the rule document, as the remote configuration would after a fetch.
void Serve(const std::string& text) {
    bool done = false;
    remoteconfig::RemoteConfig::SetDefaultsAsync({{AdsRemoteConfig::ad_inter_country, text}},
                                                 [&done](remoteconfig::Task) { done = true; });
    for (int i = 0; i < 10 && !done; ++i) fuzz::SharedWorld().RunFrames(1);
    fuzz::Require(done, "the document is served");
}

void Start() {
    engine::World& world = fuzz::SharedWorld();
    engine::DeviceProfile d = *engine::DeviceProfile::Named("desktop");
    d.region = "BR";
    engine::DeviceProfile::SetCurrent(d);
    nlohmann::json ads = {{"enable_firebase", true}, {"enable_new_interstitial_ruler", true}};
    AdsSettings::SetSection(ads);
    remoteconfig::ServiceProfile p;
    p.dependencyDelay = p.defaultsDelay = p.fetchDelay = p.activateDelay = 0;
    remoteconfig::SetProfile(p);
    AdsRemoteConfig::Init();
    world.RunSeconds(1);
    fuzz::Require(AdsRemoteConfig::isFirebaseInitialized(), "the remote configuration starts");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (Start(), true);
    (void)ready;
    Serve(std::string(fuzz::Text(data, size)));
    int start = -1, interval = -1;
    AdsRemoteConfig::GetInterstitialRuler(start, interval);
    const AdsRemoteConfig::Lookup lookup = AdsRemoteConfig::LastLookup();
    fuzz::Require(lookup.country.empty() || lookup.country == "br", "the device's country, in small letters");
    if (lookup.fellBack) {
        fuzz::Require(start == AdsRemoteConfig::default_interstitial_start_level &&
                          interval == AdsRemoteConfig::default_interstitial_start_interval,
                      "a document without a rule gives the built-in rule");
        return 0;
    }
    // A malformed document still gives the rule its country matched before the fault, so an error
    // may come with a rule; the rule read back has none.
    const nlohmann::ordered_json only = {{std::to_string(start) + "|" + std::to_string(interval), {"br"}}};
    Serve(only.dump());
    int start2 = -1, interval2 = -1;
    AdsRemoteConfig::GetInterstitialRuler(start2, interval2);
    fuzz::Require(start2 == start && interval2 == interval && !AdsRemoteConfig::LastLookup().fellBack &&
                      AdsRemoteConfig::LastLookup().error.empty(),
                  "a rule found reads back");
    return 0;
}
