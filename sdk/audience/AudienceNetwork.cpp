/*
 * Drives banner, interstitial and rewarded ads by plans drawn from the simulation. LoadAd goes
 * through SimLoad, and a fill makes the ad valid for Show, which turns its own plan into delayed
 * steps on the main thread; full-screen ads end through EndShow, whose callback schedules the
 * close. The steps hold the ad weakly and check when they run whether it can still be told. The
 * caller must therefore keep the ad's shared_ptr and register a game object before the first
 * answer is due.
 */
#include "sdk/audience/AudienceNetwork.h"

#include "engine/core/DeviceProfile.h"

#include "sdk/adsim/AdViewer.h"
#include "sdk/adsim/Banners.h"
#include "sdk/adsim/MainThread.h"
#include "sdk/adsim/Plans.h"

namespace audience {
namespace {

constexpr const char* kNet = "audience";

// Waiting steps do not prolong the ad's life: once the last outside reference is gone, the step
// does nothing. The locked pointer keeps the ad alive while fn runs, even if a handler lets go of
// it.
template <class Ad, class Fn>
void Later(const std::shared_ptr<Ad>& ad, double delay, Fn fn) {
    std::weak_ptr<Ad> weak = ad;
    adsim::MainThread::Post(delay, [weak, fn]() {
        if (auto a = weak.lock()) fn(*a);
    });
}

// Handlers are optional; calling an empty std::function would throw, so an unset one is skipped.
template <class F, class... A>
void Fire(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

// The load flow every ad of this network shares. The handlers are told whether the answer is a
// repeated copy, which repeats the event only.
template <class Ad, class OnLoad, class OnFail>
void SimLoad(Ad& ad, const char* format, bool& loading, bool& loaded, OnLoad onLoad, OnFail onFail) {
    // A request made while the ad is disposed, loading, loaded or on screen is ignored without
    // either handler being told.
    if (ad.IsDisposed() || loading || loaded || ad.Showing()) return;
    loading = true;
    adsim::LoadPlan p = adsim::PlanLoad(kNet, format);
    // The loading flag stays set when no answer comes, so further LoadAd calls on this ad are
    // ignored too.
    if (!p.answers) return;
    // A duplicated answer follows 0.01 after the first: a delay of 0.5 gives answers at 0.5 and
    // 0.51. Only the second has repeat set, so the flags are settled once while the event fires
    // twice.
    for (int i = 0; i < (p.duplicate ? 2 : 1); ++i)
        Later(ad.shared_from_this(), p.delay + i * 0.01, [p, onLoad, onFail, repeat = i > 0](Ad& a) {
            p.fills ? onLoad(a, repeat) : onFail(a, repeat);
        });
}

}  // namespace

std::shared_ptr<AdView> AdView::Create(std::string placementId, AdSize size) {
    auto view = std::make_shared<AdView>(std::move(placementId), size);
    // The banner query captures the view weakly, since a shared capture would let the query itself
    // keep the view alive.
    std::weak_ptr<AdView> weak = view;
    // On screen while shown and not disposed; the network's banners span the screen's width.
    adsim::TrackBanner(view, [weak]() -> std::optional<adsim::BannerStrip> {
        auto v = weak.lock();
        if (!v || !v->visible()) return std::nullopt;
        const engine::DeviceProfile& d = engine::DeviceProfile::Current();
        // The enum's number is the height before scaling: BANNER_HEIGHT_50 at scale 3 gives 150.
        // CUSTOM is reported the same way as BOTTOM, as only TOP makes the last value true.
        return adsim::BannerStrip{"Audience Network", v->PlacementId(), static_cast<float>(d.screenWidth),
                                  static_cast<float>(v->m_size) * d.scale, v->m_position == AdPosition::TOP};
    });
    return view;
}

void AdView::LoadAd() {
    SimLoad(
        *this, "banner", m_loading, m_loaded,
        [](AdView& v, bool repeat) {
            // The answer is taken before the event fires, so a handler already finds the ad valid
            // and may call Show at once.
            if (v.TakeLoadAnswer(true, repeat)) Fire(v.AdViewDidLoad);
        },
        [](AdView& v, bool repeat) {
            if (v.TakeLoadAnswer(false, repeat)) Fire(v.AdViewDidFailWithError, std::string("No fill"));
        });
}

// Unlike the full-screen ads, a banner stays loaded after Show, so it can be shown again without a
// new load. Each successful call draws a new plan with its own impression and possible click.
bool AdView::Show(AdPosition position) {
    if (!IsValid()) return false;
    m_visible = true;
    m_position = position;
    adsim::ShowPlan p = adsim::PlanShow(kNet, "banner");
    // The view already counts as visible here; a plan without an answer holds back only the
    // events.
    if (!p.answers) return true;
    auto self = shared_from_this();
    Later(self, 0.05, [](AdView& v) {
        if (v.Deliverable()) Fire(v.AdViewWillLogImpression);
    });
    if (p.click)
        Later(self, p.viewTime, [](AdView& v) {
            if (v.Deliverable() && v.m_visible) Fire(v.AdViewDidClick);
        });
    return true;
}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string placementId) {
    return std::make_shared<InterstitialAd>(std::move(placementId));
}

void InterstitialAd::LoadAd() {
    SimLoad(
        *this, "interstitial", m_loading, m_loaded,
        [](InterstitialAd& a, bool repeat) {
            if (a.TakeLoadAnswer(true, repeat)) Fire(a.InterstitialAdDidLoad);
        },
        [](InterstitialAd& a, bool repeat) {
            if (a.TakeLoadAnswer(false, repeat))
                Fire(a.InterstitialAdDidFailWithError, std::string("No fill"));
        });
}

bool InterstitialAd::Show() {
    if (!IsValid()) return false;
    // The load is used up before the plan is known, so even a refused show needs a new LoadAd.
    m_loaded = false;
    adsim::ShowPlan p = adsim::PlanShow(kNet, "interstitial");
    // This network reports a refused show only through the return value.
    if (p.answers && p.outcome == adsim::ViewerOutcome::ShowFails) {
        adsim::Delivered(p.serial, adsim::ShowEvent::Failure);
        return false;
    }
    m_showing = true;
    // With no answer there is no close either: the ad keeps counting as showing, and SimLoad turns
    // down further loads on it.
    if (!p.answers) return true;
    auto self = shared_from_this();
    auto impression = [](InterstitialAd& a) {
        if (a.Deliverable()) Fire(a.InterstitialAdWillLogImpression);
    };
    if (!p.reorder) Later(self, 0.05, impression);
    // The click falls midway through the view: with a viewTime of 10 the impression comes at 0.05,
    // the click at 5.05 and the simulated end at 10.05.
    if (p.click)
        Later(self, 0.05 + p.viewTime * 0.5, [](InterstitialAd& a) {
            if (a.Deliverable()) Fire(a.InterstitialAdDidClick);
        });
    std::weak_ptr<InterstitialAd> weak = self;
    adsim::EndShow({"Audience Network", "interstitial", m_placementId, p.viewTime, false}, p,
                   0.05 + p.viewTime, [weak, p, impression](bool, double close) {
                       auto self = weak.lock();
                       if (!self) return;
                       // A reordered plan holds the impression back until just after the first
                       // close event.
                       if (p.reorder) Later(self, close + 0.01, impression);
                       for (int i = 0; i < (p.duplicate ? 2 : 1); ++i)
                           Later(self, close + i * 0.02, [serial = p.serial](InterstitialAd& a) {
                               // Cleared before the check so that a disposed ad also stops
                               // counting as showing, and before the event so that a close handler
                               // can call LoadAd for the next ad.
                               a.m_showing = false;
                               if (!a.Deliverable()) return;
                               // Reported only after the check, so an event that was dropped is
                               // not counted as delivered.
                               adsim::Delivered(serial, adsim::ShowEvent::Close);
                               Fire(a.InterstitialAdDidClose);
                           });
                   });
    return true;
}

std::shared_ptr<RewardedVideoAd> RewardedVideoAd::Create(std::string placementId) {
    return std::make_shared<RewardedVideoAd>(std::move(placementId));
}

void RewardedVideoAd::LoadAd() {
    SimLoad(
        *this, "rewarded", m_loading, m_loaded,
        [](RewardedVideoAd& a, bool repeat) {
            if (a.TakeLoadAnswer(true, repeat)) Fire(a.RewardedVideoAdDidLoad);
        },
        [](RewardedVideoAd& a, bool repeat) {
            if (a.TakeLoadAnswer(false, repeat))
                Fire(a.RewardedVideoAdDidFailWithError, std::string("No fill"));
        });
}

// Follows the interstitial's flow with a reward added before the close. Here reordering moves the
// reward instead of the impression, and a duplicate repeats the close but not the reward.
bool RewardedVideoAd::Show() {
    if (!IsValid()) return false;
    m_loaded = false;
    adsim::ShowPlan p = adsim::PlanShow(kNet, "rewarded");
    if (p.answers && p.outcome == adsim::ViewerOutcome::ShowFails) {
        adsim::Delivered(p.serial, adsim::ShowEvent::Failure);
        return false;
    }
    m_showing = true;
    if (!p.answers) return true;
    auto self = shared_from_this();
    Later(self, 0.05, [](RewardedVideoAd& a) {
        if (a.Deliverable()) Fire(a.RewardedVideoAdWillLogImpression);
    });
    // Leaving early halves the viewing time: with a viewTime of 10 the end comes at 10.05 when
    // watched through and at 5.05 otherwise.
    const double simulated =
        0.05 + (p.outcome == adsim::ViewerOutcome::WatchToEnd ? p.viewTime : p.viewTime * 0.5);
    std::weak_ptr<RewardedVideoAd> weak = self;
    adsim::EndShow({"Audience Network", "rewarded", m_placementId, p.viewTime, true}, p, simulated,
                   [weak, p](bool watched, double close) {
                       auto self = weak.lock();
                       if (!self) return;
                       // The reward depends on what EndShow reports, not on the planned outcome;
                       // an ad not watched to the end gets only its close.
                       if (watched) {
                           // With close at 1, the completion comes at 0.98 and the success at
                           // 0.985, both ahead of the close event. Reordered, they come at 1.01
                           // and 1.015, after it, so a listener must not treat the close as proof
                           // that no reward will follow.
                           double at = p.reorder ? close + 0.01 : close - 0.02;
                           Later(self, at, [serial = p.serial](RewardedVideoAd& a) {
                               if (!a.Deliverable()) return;
                               adsim::Delivered(serial, adsim::ShowEvent::Reward);
                               Fire(a.RewardedVideoAdComplete);
                           });
                           Later(self, at + 0.005, [](RewardedVideoAd& a) {
                               if (a.Deliverable()) Fire(a.RewardedVideoAdDidSucceed);
                           });
                       }
                       for (int i = 0; i < (p.duplicate ? 2 : 1); ++i)
                           Later(self, close + i * 0.02, [serial = p.serial](RewardedVideoAd& a) {
                               // As with the interstitial, the flag drops first, which lets a
                               // close handler start the next load.
                               a.m_showing = false;
                               if (!a.Deliverable()) return;
                               adsim::Delivered(serial, adsim::ShowEvent::Close);
                               Fire(a.RewardedVideoAdDidClose);
                           });
                   });
    return true;
}

}  // namespace audience
