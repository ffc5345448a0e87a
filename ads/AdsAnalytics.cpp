#include "ads/AdsAnalytics.h"

#include "analytics/GAWrapper.h"
#include "sdk/analytics/Analytics.h"

namespace {

sdk::analytics::AdAction Map(GAAdAction a) {
    using A = sdk::analytics::AdAction;
    switch (a) {
        case GAAdAction::Clicked:
            return A::Clicked;
        case GAAdAction::Show:
            return A::Show;
        case GAAdAction::FailedShow:
            return A::FailedShow;
        case GAAdAction::RewardReceived:
            return A::RewardReceived;
        case GAAdAction::Request:
            return A::Request;
        case GAAdAction::Loaded:
            return A::Loaded;
    }
    return A::Undefined;
}

sdk::analytics::AdType Map(GAAdType t) {
    using T = sdk::analytics::AdType;
    switch (t) {
        case GAAdType::Video:
            return T::Video;
        case GAAdType::RewardedVideo:
            return T::RewardedVideo;
        case GAAdType::Playable:
            return T::Playable;
        case GAAdType::Interstitial:
            return T::Interstitial;
        case GAAdType::OfferWall:
            return T::OfferWall;
        case GAAdType::Banner:
            return T::Banner;
    }
    return T::Undefined;
}

}  // namespace

void AdsAnalytics::AdEvent(GAAdAction action, GAAdType type, std::string_view sdkName,
                           std::string_view placement, int64_t duration) {
    if (duration >= 0)
        sdk::analytics::Analytics::AddAdEvent(Map(action), Map(type), sdkName, placement, duration);
    else
        sdk::analytics::Analytics::AddAdEvent(Map(action), Map(type), sdkName, placement);
}

void AdsAnalytics::DesignEvent(std::string_view eventId) {
    sdk::analytics::Analytics::AddDesignEvent(eventId);
}

void AdsAnalytics::Ad_Banner_Req_Times() {
    GAWrapper::Ad_Banner_Req_Times();
}
void AdsAnalytics::Ad_Banner_Loaded_Times(std::string_view a) {
    GAWrapper::Ad_Banner_Loaded_Times(a);
}
void AdsAnalytics::Ad_Banner_Show_Times(std::string_view a) {
    GAWrapper::Ad_Banner_Show_Times(a);
}
void AdsAnalytics::Ad_Banner_Click_Times(std::string_view a) {
    GAWrapper::Ad_Banner_Click_Times(a);
}
void AdsAnalytics::Ad_Inter_Req_Times() {
    GAWrapper::Ad_Inter_Req_Times();
}
void AdsAnalytics::Ad_Inter_Loaded_Times(std::string_view a) {
    GAWrapper::Ad_Inter_Loaded_Times(a);
}
void AdsAnalytics::Ad_Inter_Show_Times(std::string_view a) {
    GAWrapper::Ad_Inter_Show_Times(a);
}
void AdsAnalytics::Ad_Reward_Req_Times() {
    GAWrapper::Ad_Reward_Req_Times();
}
void AdsAnalytics::Ad_Reward_Loaded_Times(std::string_view a) {
    GAWrapper::Ad_Reward_Loaded_Times(a);
}
void AdsAnalytics::Ad_Reward_Show_Times(std::string_view a) {
    GAWrapper::Ad_Reward_Show_Times(a);
}

void AdsAnalytics::StartRewardTimer(std::string_view adid) {
    if (GAWrapper* ga = GAWrapper::Instance.get()) ga->StartRewardTimer(adid);
}

int64_t AdsAnalytics::StopRewardTimer(std::string_view adid) {
    GAWrapper* ga = GAWrapper::Instance.get();
    return ga ? ga->StopRewardTimer(adid) : 0;
}

bool AdsAnalytics::Inited() {
    return GAWrapper::Inited;
}
bool AdsAnalytics::ShowAd() {
    return GAWrapper::ShowAd();
}
bool AdsAnalytics::IsShowUIBanner() {
    return GAWrapper::IsShowUIBanner();
}
int AdsAnalytics::InterstitialRuler() {
    return GAWrapper::InterstitialRuler();
}
int AdsAnalytics::InterstitialStartLevel() {
    return GAWrapper::InterstitialStartLevel();
}
int AdsAnalytics::InterstitialInterval() {
    return GAWrapper::InterstitialInterval();
}
int AdsAnalytics::InterstitialLevel() {
    return GAWrapper::InterstitialLevel();
}
