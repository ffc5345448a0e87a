#pragma once
// The ad layer's seam to analytics: the ad events that adapters send to the analytics service
// directly, the design events of the remote configuration, and the facade's ad counters, reward
// timer and remote switches that the manager and adapters read.
#include <cstdint>
#include <string_view>

enum class GAAdAction : int { Clicked = 0, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType : int { Video = 0, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

class AdsAnalytics {
public:
    // Ad event of the analytics service: action, ad type, ad SDK name, placement (unit id); a
    // duration in milliseconds when it is not negative.
    static void AdEvent(GAAdAction action, GAAdType type, std::string_view sdkName,
                        std::string_view placement, int64_t duration = -1);
    static void DesignEvent(std::string_view eventId);

    // The facade's ad counters.
    static void Ad_Banner_Req_Times();
    static void Ad_Banner_Loaded_Times(std::string_view advertiser);
    static void Ad_Banner_Show_Times(std::string_view advertiser);
    static void Ad_Banner_Click_Times(std::string_view advertiser);
    static void Ad_Inter_Req_Times();
    static void Ad_Inter_Loaded_Times(std::string_view advertiser);
    static void Ad_Inter_Show_Times(std::string_view advertiser);
    static void Ad_Reward_Req_Times();
    static void Ad_Reward_Loaded_Times(std::string_view advertiser);
    static void Ad_Reward_Show_Times(std::string_view advertiser);

    // The facade's reward timer; without a facade no timer runs and the duration is 0.
    static void StartRewardTimer(std::string_view adid);
    static int64_t StopRewardTimer(std::string_view adid);

    // The facade's state and remote switches.
    static bool Inited();
    static bool ShowAd();
    static bool IsShowUIBanner();
    static int InterstitialRuler();
    static int InterstitialStartLevel();
    static int InterstitialInterval();
    static int InterstitialLevel();
};
