#pragma once
// The ad events that adapters send to the analytics service directly, and the facade's reward
// timer, which is only there while a facade is.
#include <cstdint>
#include <string_view>

#include "sdk/analytics/AnalyticsTypes.h"

// The analytics service's ad vocabulary, under the names the adapters use.
using GAAdAction = sdk::analytics::AdAction;
using GAAdType = sdk::analytics::AdType;

class AdsAnalytics {
public:
    // Ad event of the analytics service: action, ad type, ad SDK name, placement (unit id); a
    // duration in milliseconds when it is not negative.
    static void AdEvent(GAAdAction action, GAAdType type, std::string_view sdkName,
                        std::string_view placement, int64_t duration = -1);

    // The facade's reward timer; without a facade no timer runs and the duration is 0.
    static void StartRewardTimer(std::string_view adid);
    static int64_t StopRewardTimer(std::string_view adid);
};
