#pragma once
// A world with the ad layer's global state reset, deterministic network profiles, the Android
// device profile (whose settings carry unit ids), and helpers to build the manager and record
// callbacks.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdBase.h"
#include "ads/Ads.h"
#include "ads/AdsAnalytics.h"
#include "ads/AdsSettings.h"
#include "ads/Logger.h"
#include "analytics/GAWrapper.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "sdk/adsim/MainThread.h"
#include "sdk/adsim/Plans.h"
#include "sdk/adsim/SimProfile.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/remoteconfig/RemoteConfig.h"
#include "tests/support/WorldFixture.h"

namespace ads_test {

struct Outcome {
    int calls = 0;
    bool succ = false, rewarded = false;
    Advertiser ad = Advertiser::AdMob;
    uint64_t frame = 0;
};

// A callback that records what it was told.
inline AdCallback Record(Outcome& o) {
    return [&o](bool s, bool r, Advertiser a) {
        ++o.calls;
        o.succ = s;
        o.rewarded = r;
        o.ad = a;
        o.frame = engine::World::Current().time().frameCount;
    };
}

// A format that always fills after 0.5 s and whose viewer watches 2 s to the end.
inline adsim::FormatProfile Sure() {
    adsim::FormatProfile f;
    f.fillRate = 1;
    f.loadTime = {0.5, 0.5};
    f.viewTime = {2, 2};
    return f;
}

inline nlohmann::json TestSettings() {
    return nlohmann::json::parse(R"({
      "debug": false, "enable_firebase": false, "enable_new_interstitial_ruler": true,
      "admob": {"app_id": "app", "banner_ids": ["ban0"], "interstitial_ids": ["int0"],
                "reward_ids": {"Retry": ["rw0", "rw1"]}, "big_banner_id": "",
                "rewarded_interstitial_ids": {}},
      "audience": {"banner_ids": ["fban0"], "interstitial_ids": ["fint0"], "reward_ids": {"Retry": ["frw0"]}},
      "unityads": {"game_id": "1234567", "reward_ids": {"Retry": "rewardedVideo"}}
    })");
}

class AdsFixture : public testing_support::WorldFixture {
protected:
    AdsFixture() {
        Ads::CanShowBanner = false;
        Ads::BannerHeight = 50.f;
        Ads::BannerTopMargin = Ads::BannerBottomMargin = 10.f;
        Ads::InterBidding = Ads::RewardBidding = Ads::LimitBannerEvent = true;
        Ads::DEBUG = false;
        Logger::Enable = true;
        Logger::DEBUG = false;
        GAWrapper::Inited = false;
        AdsSettings::SetSection(TestSettings());
        for (const char* net : {"admob", "audience", "unityads"}) {
            adsim::NetworkProfile n;
            n.initDelay = 0.1;
            n.responseAdapter = std::string(net) + ".Adapter";
            for (const char* f :
                 {"banner", "big_banner", "interstitial", "rewarded", "rewarded_interstitial"})
                n.formats[f] = Sure();
            adsim::SimProfiles::Set(net, n);
        }
        auto android = *engine::DeviceProfile::Named("android");
        engine::DeviceProfile::SetCurrent(android);
    }
    ~AdsFixture() override {
        Logger::Enable = false;
        GAWrapper::Inited = false;
    }

    // Changes one format of one network's profile.
    void SetFormat(const char* net, const char* format, adsim::FormatProfile f) {
        adsim::NetworkProfile n = adsim::SimProfiles::Network(net);
        n.formats[format] = f;
        adsim::SimProfiles::Set(net, n);
    }

    // Builds the manager; configure runs before its creation step.
    Ads* MakeAds(std::function<void(Ads&)> configure = {}) {
        engine::GameObject* go = engine::GameObject::Create("Ads");
        Ads* ads;
        {
            engine::BuildScope scope;
            ads = go->AddComponent<Ads>();
            if (configure) configure(*ads);
        }
        return ads;
    }

    // Starts the remote configuration with the given server documents, builds the manager and lets
    // the documents activate.
    Ads* MakeWithRemote(std::map<std::string, std::string> values, std::function<void(Ads&)> configure = {}) {
        auto s = TestSettings();
        s["enable_firebase"] = true;
        AdsSettings::SetSection(s);
        remoteconfig::ServiceProfile p;
        p.serverValues = std::move(values);
        remoteconfig::SetProfile(p);
        Ads* ads = MakeAds(std::move(configure));
        RunSeconds(3);
        return ads;
    }

    static void EnableAll(Ads& a) {
        a.adDisabled.clear();
        a.bannerDisabled.clear();
    }

    // The analytics facade, serving the given remote switches at once.
    void ServeSwitches(std::map<std::string, std::string, std::less<>> values) {
        sdk::analytics::SimulationProfile profile;
        profile.RemoteConfigs.push_back({0.0, std::move(values)});
        sdk::analytics::Analytics::Configure(std::move(profile));
        engine::GameObject::Create("GAWrapper")->AddComponent<GAWrapper>();
        RunFrames(2);
    }
    // Ad events as "action/type/sdk/placement" in the service's wire names.
    static size_t AdEvents(std::string_view text) {
        size_t n = 0;
        for (auto& e : sdk::analytics::Analytics::Events())
            if (e.Category == "ads" && std::string(sdk::analytics::ToString(e.Action)) + "/" +
                                               sdk::analytics::ToString(e.Type) + "/" + e.AdSdkName + "/" +
                                               e.AdPlacement ==
                                           text)
                ++n;
        return n;
    }
    static size_t DesignEvents(std::string_view id) {
        size_t n = 0;
        for (auto& e : sdk::analytics::Analytics::Events())
            if (e.Category == "design" && e.EventId == id) ++n;
        return n;
    }

    uint64_t Frame() { return engine::World::Current().time().frameCount; }
    // Runs the current world (a case may have made a fresh one).
    static void Run(double seconds) { engine::World::Current().RunSeconds(seconds); }

    // A viewer behaviour for full-screen formats: 1 = always.
    static adsim::FormatProfile Viewer(double watch, double closeEarly, double fails, double dup = 0,
                                       double reorder = 0, double showNoAnswer = 0) {
        adsim::FormatProfile f = Sure();
        f.watchToEnd = watch;
        f.closeEarly = closeEarly;
        f.showFails = fails;
        f.duplicate = dup;
        f.reorder = reorder;
        f.showNoAnswer = showNoAnswer;
        return f;
    }
};

}  // namespace ads_test
