#pragma once
// The contract every network adapter keeps with the manager and its tasks. A Show operation either
// reports on the task (now or later), hands it on with one ReqNextAd(), or - where a network's
// answer is awaited - keeps it. The base class hands every format on at once.
#include <cassert>
#include <string>
#include <vector>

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
    // Starts loading a video for the placement unless one is loaded or loading. A network that loads
    // its videos by itself (at start and after every close) needs nothing here.
    virtual void RequestRewardedVideo(AdPlacement /*placement*/) {}
    virtual bool ShowRewardedInterstitialAd(AdTaskPtr task, int idIdx);
    virtual bool IsRewardedInterstitialReady(AdPlacement /*placement*/) { return false; }
    // Releases the network objects; called by the manager when it is destroyed.
    virtual void OnDestroy() {}

    // The ad SDK name of this network in its analytics ad events.
    virtual std::string Name() const = 0;
    // The unit id of a slot, as the analytics ad events carry it.
    virtual std::string GetPlacementId(AdPlacement placement, int idx) const = 0;

protected:
    // A full-screen ad on screen and the task it was shown for: only its own events decide that
    // task, so overlapping shows and late or repeated events cannot decide another request.
    template <class Ad>
    struct Showing {
        Ad* ad = nullptr;
        AdTaskPtr task;
        std::shared_ptr<Ad> keep;  // keeps the ad alive until it has closed
    };
    template <class Ad>
    static AdTaskPtr FindShowing(const std::vector<Showing<Ad>>& v, const Ad* ad) {
        for (auto& s : v)
            if (s.ad == ad) return s.task;
        return nullptr;
    }
    // An ad still on screen for one request is not shown for another, whatever the network says
    // of it: the first request is answered by that ad's own events, never dropped.
    template <class Ad>
    static bool OnScreen(const std::vector<Showing<Ad>>& v, const Ad* ad) {
        return FindShowing(v, ad) != nullptr;
    }
    template <class Ad>
    static void PutShowing(std::vector<Showing<Ad>>& v, Showing<Ad> s) {
        assert(!OnScreen(v, s.ad));
        v.push_back(std::move(s));
    }
    template <class Ad>
    static AdTaskPtr TakeShowing(std::vector<Showing<Ad>>& v, const Ad* ad) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->ad == ad) {
                AdTaskPtr t = it->task;
                v.erase(it);
                return t;
            }
        return nullptr;
    }

    // Hands the task on to the next slot. Forgets it as the adapter's task of that format, so an
    // answer that arrives later for an earlier ad cannot decide a task that has moved on.
    static void HandOn(AdTaskPtr& held, const AdTaskPtr& task);
};
