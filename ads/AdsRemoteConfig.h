#pragma once
// Which networks to try in which order for each ad format and rewarded placement, and the start
// level and interval of interstitials, per device country. Built-in JSON documents are published
// as the remote configuration's defaults; once the remote configuration is ready, lookups read its
// values instead. The state belongs to the running world (one per process in the game).
#include <string>
#include <utility>
#include <vector>

#include "ads/AdTypes.h"
#include "sdk/remoteconfig/RemoteConfig.h"

class AdsRemoteConfig {
public:
    static constexpr const char* local = "local";
    static constexpr const char* ad_banner = "ad_banner";
    static constexpr const char* ad_inter = "ad_inter";
    static constexpr const char* ad_config = "ad_config";
    static constexpr const char* ad_inter_country = "ad_inter_country";
    static constexpr int default_interstitial_start_level = 3;
    static constexpr int default_interstitial_start_interval = 15;
    static const std::string local_interstitial_ruler_str;
    static const std::string local_banner_order_str;
    static const std::string local_interstitial_order_str;
    static const std::string local_rewarded_video_order_str;
    static const std::string default_config;
    // Remote key per placement, in insertion order.
    static const std::vector<std::pair<AdPlacement, std::string>> ad_config_keys;

    static bool isFirebaseInitialized();
    static remoteconfig::DependencyStatus dependencyStatus();
    // Build settings "ads.enable_firebase" and "ads.enable_new_interstitial_ruler" (both true).
    static bool EnableFirebase();
    static bool EnableNewInterstitialRuler();

    static void Init();
    static std::string GetBannerOrder();
    static std::string GetInterstitialOrder();
    static std::string GetRewardedVideoOrder(AdPlacement placement);
    static void GetInterstitialRuler(int& startLevel, int& interval);
    static std::string GetRemoteConfigKey(AdPlacement placement);
    static std::string GetISOCode();
    static std::optional<std::string> GetISOCodeOnAndroid();
    static std::optional<std::string> GetISOCodeOnIOS() { return std::nullopt; }
    static std::string GetConfigStr(const std::string& jsonText, AdPlacement placement);
    static void ConfigGetEvent(bool remote, AdPlacement placement);
    static void InitializeFirebase();
    static void FetchDataAsync();
    static void FetchComplete(remoteconfig::Task task);

    // How the last order or rule lookup went (the ads tool reports it).
    struct Lookup {
        bool remoteDocument = false;  // the document had no "local" member
        bool fellBack = false;        // the documented fallback was used
        std::string error;            // why, when the document was malformed
        std::string country;
    };
    static const Lookup& LastLookup();
};
