// Remote ad-order documents (country -> order text): the order served is the document's member for
// the device's country, else its "default", else the built-in order with the lookup marked as fallen
// back; an order served reads back from a document that holds only it.
#include <nlohmann/json.hpp>

#include "ads/AdsRemoteConfig.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/JsonInput.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietProcess();
        engine::DeviceProfile d = *engine::DeviceProfile::Named("desktop");
        d.region = "TR";
        engine::DeviceProfile::SetCurrent(d);
        return true;
    }();
    (void)ready;
    const std::string text(fuzz::Text(data, size));
    const std::string order = AdsRemoteConfig::GetConfigStr(text, AdPlacement::Interstitial);
    const AdsRemoteConfig::Lookup lookup = AdsRemoteConfig::LastLookup();
    fuzz::Require(lookup.country == "tr", "the device's country, in small letters");

    // What the document says, read on its own.
    std::string problem;
    std::optional<nlohmann::json> doc = engine::ParseJson(text, problem);
    std::optional<std::string> expected;
    if (doc && doc->is_object()) {
        auto it = doc->find("tr");
        if (it == doc->end()) it = doc->find("default");
        if (it != doc->end() && it->is_string()) expected = it->get<std::string>();
    }
    if (expected) {
        fuzz::Require(order == *expected && !lookup.fellBack && lookup.error.empty(),
                      "the document's order is served");
        fuzz::Require(lookup.remoteDocument == !doc->contains("local"),
                      "a document without \"local\" is remote");
    } else {
        fuzz::Require(order == AdsRemoteConfig::default_config && lookup.fellBack && !lookup.error.empty(),
                      "a document without a usable order falls back and says why");
    }
    const nlohmann::json only = {{"tr", order}};
    fuzz::Require(AdsRemoteConfig::GetConfigStr(only.dump(), AdPlacement::Interstitial) == order &&
                      !AdsRemoteConfig::LastLookup().fellBack,
                  "an order served reads back");
    return 0;
}
