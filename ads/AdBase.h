#pragma once
// The contract every network adapter keeps with the manager and its tasks. A Show operation either
// reports on the task (now or later), hands it on with one ReqNextAd(), or - where a network's
// answer is awaited - keeps it. The base class hands every format on at once.
#include <string>

#include "ads/AdTask.h"
#include "ads/AdTypes.h"
#include "engine/core/Routine.h"

class AdBase {
public:
    virtual ~AdBase() = default;

    virtual ::Advertiser Advertiser() const = 0;
    virtual void InitSdkParams() = 0;
    virtual engine::Routine Init() = 0;
    virtual void BeforeResetInterstitialIds(int /*param*/) {}
    virtual void ResetInterstitialIds(int /*param*/) {}
    virtual bool IsBigBannerReady() { return false; }
    virtual bool ShowBigBanner(AdTaskPtr task);
    virtual void HideBigBanner() {}
    virtual bool ShowBanner(AdTaskPtr task, int idIdx);
    virtual void HideBanner() {}
    virtual bool ShowInterstitial(AdTaskPtr task, int idIdx);
    virtual bool ShowRewardedVideo(AdTaskPtr task, int idIdx);
    virtual bool IsRewardedVideoReady(AdPlacement /*placement*/) { return false; }
    virtual bool ShowRewardedInterstitialAd(AdTaskPtr task, int idIdx);
    virtual bool IsRewardedInterstitialReady(AdPlacement /*placement*/) { return false; }
    // Releases the network objects; called by the manager when it is destroyed.
    virtual void OnDestroy() {}

    // The ad SDK name of this network in its analytics ad events.
    virtual std::string Name() const = 0;
    // The unit id of a slot, as the analytics ad events carry it.
    virtual std::string GetPlacementId(AdPlacement placement, int idx) const = 0;

protected:
    // Hands the task on to the next slot. Forgets it as the adapter's task of that format, so an
    // answer that arrives later for an earlier ad cannot decide a task that has moved on.
    static void HandOn(AdTaskPtr& held, const AdTaskPtr& task);
};
