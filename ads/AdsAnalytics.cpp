/*
 * Passes ad events to the analytics service and reward timing to the GAWrapper instance, which is
 * looked up on each timer call because it may not exist.
 */
#include "ads/AdsAnalytics.h"

#include "analytics/GAWrapper.h"
#include "sdk/analytics/Analytics.h"

void AdsAnalytics::AdEvent(GAAdAction action, GAAdType type, std::string_view sdkName,
                           std::string_view placement, int64_t duration) {
    // Zero is a real duration; the default of -1 picks the overload without one.
    if (duration >= 0)
        sdk::analytics::Analytics::AddAdEvent(action, type, sdkName, placement, duration);
    else
        sdk::analytics::Analytics::AddAdEvent(action, type, sdkName, placement);
}

void AdsAnalytics::StartRewardTimer(std::string_view adid) {
    if (GAWrapper* ga = GAWrapper::Instance.get()) ga->StartRewardTimer(adid);
}

int64_t AdsAnalytics::StopRewardTimer(std::string_view adid) {
    GAWrapper* ga = GAWrapper::Instance.get();
    return ga ? ga->StopRewardTimer(adid) : 0;
}
