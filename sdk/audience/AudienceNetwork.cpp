/*
 * Simulates loading and showing banners, interstitials and rewarded videos. Each load or show asks
 * adsim for a plan, which decides whether, when and in what order the ad's handlers fire. A filled
 * load sets m_loaded, which Show requires; a full-screen show uses it up, while a banner keeps it.
 * Handlers are checked against disposal and the owner when they are due, not when they are posted,
 * so Dispose silences events still pending. Register must come before a load's answer, or
 * TakeLoadAnswer ignores it and the ad stays loading.
 */
#include "sdk/audience/AudienceNetwork.h"

#include "engine/core/DeviceProfile.h"

#include "sdk/adsim/AdViewer.h"
#include "sdk/adsim/Banners.h"
#include "sdk/adsim/Delivery.h"
#include "sdk/adsim/MainThread.h"
#include "sdk/adsim/Plans.h"

namespace audience {
namespace {

constexpr const char* kNet = "audience";

// Gap between a show and its impression; the click and the simulated end of full-screen ads are
// offset by it too.
constexpr double kOpenDelay = 0.05;

using adsim::PostTo;

// Handlers are optional: one that was never set is skipped, since calling an empty std::function
// would throw.
template <class F, class... A>
void Fire(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

// The load flow every ad of this network shares. The handlers are told whether the answer is a
// repeated copy, which repeats the event only.
template <class Ad, class OnLoad, class OnFail>
void SimLoad(Ad& ad, const char* format, bool& loading, bool& loaded, OnLoad onLoad, OnFail onFail) {
    // Ignored without any event while a load is pending, an ad is ready or one is on screen. The
    // two flags come in by reference because they are protected members that this free function
    // cannot reach.
    if (ad.IsDisposed() || loading || loaded || ad.Showing()) return;
    loading = true;
    adsim::LoadPlan p = adsim::PlanLoad(kNet, format);
    // With no answer, loading stays set, so later loads of this ad return at the check above.
    if (!p.answers) return;
    adsim::DeliverAnswer(ad.shared_from_this(), p, p.delay, [p, onLoad, onFail](Ad& a, bool repeat) {
        p.fills ? onLoad(a, repeat) : onFail(a, repeat);
    });
}

// Tells SimShow which handlers to fire. Click exists only here, and Complete and Succeed only in
// the rewarded counterpart, so SimShow must pick them with if constexpr.
struct InterstitialEvents {
    static constexpr const char* format = "interstitial";
    static constexpr bool rewarded = false;
    static void Impression(InterstitialAd& a) { Fire(a.InterstitialAdWillLogImpression); }
    static void Click(InterstitialAd& a) { Fire(a.InterstitialAdDidClick); }
    static void Closed(InterstitialAd& a) { Fire(a.InterstitialAdDidClose); }
};

struct RewardedVideoEvents {
    static constexpr const char* format = "rewarded";
    static constexpr bool rewarded = true;
    static void Impression(RewardedVideoAd& a) { Fire(a.RewardedVideoAdWillLogImpression); }
    static void Complete(RewardedVideoAd& a) { Fire(a.RewardedVideoAdComplete); }
    static void Succeed(RewardedVideoAd& a) { Fire(a.RewardedVideoAdDidSucceed); }
    static void Closed(RewardedVideoAd& a) { Fire(a.RewardedVideoAdDidClose); }
};

}  // namespace

// True means the show began, not that it was watched or closed. It is a member of the base class
// so that it can reach the ad's protected state.
template <class Events, class Ad>
bool AdBaseObject::SimShow(Ad& ad) {
    if (!ad.IsValid()) return false;
    // The load is used up before the plan is known, so even a refused show needs a new LoadAd.
    ad.m_loaded = false;
    adsim::ShowPlan p = adsim::PlanShow(kNet, Events::format);
    // This network reports a refused show only through the return value.
    if (p.answers && p.outcome == adsim::ViewerOutcome::ShowFails) {
        adsim::Delivered(p.serial, adsim::ShowEvent::Failure);
        return false;
    }
    ad.m_showing = true;
    // An unanswered show counts as started but brings no events, and m_showing stays set, which
    // also blocks further loads.
    if (!p.answers) return true;
    auto self = ad.shared_from_this();
    auto impression = [](Ad& a) {
        if (a.Deliverable()) Events::Impression(a);
    };
    // Out of order, an interstitial's impression follows its closing, a video's reward does.
    if (Events::rewarded || !p.reorder) PostTo(self, kOpenDelay, impression);
    if constexpr (!Events::rewarded) {
        if (p.click)
            PostTo(self, kOpenDelay + p.viewTime * 0.5, [](Ad& a) {
                if (a.Deliverable()) Events::Click(a);
            });
    }
    // A video closed early ends halfway; an interstitial runs its time whatever the viewer does.
    const bool watchedPlan = p.outcome == adsim::ViewerOutcome::WatchToEnd;
    // With a viewTime of 30, a rewarded video watched to the end gives 30.05 and one closed early
    // 15.05; an interstitial gives 30.05 either way.
    const double simulated = kOpenDelay + (Events::rewarded && !watchedPlan ? p.viewTime * 0.5 : p.viewTime);
    // Held weakly so that the callback does not itself keep the ad alive; if the ad is gone by
    // then, neither reward nor closing is sent.
    std::weak_ptr<Ad> weak = self;
    adsim::EndShow({"Audience Network", Events::format, ad.m_placementId, p.viewTime, Events::rewarded}, p,
                   simulated, [weak, p, impression](bool watched, double close) {
                       auto self = weak.lock();
                       if (!self) return;
                       if constexpr (Events::rewarded) {
                           if (watched) {
                               // With close at 30 the reward normally comes at 29.98 and Succeed
                               // at 29.985, before the closing; reordered, they move to 30.01 and
                               // 30.015.
                               double at = p.reorder ? close + 0.01 : close - 0.02;
                               PostTo(self, at, [serial = p.serial](Ad& a) {
                                   if (!a.Deliverable()) return;
                                   // The reward is reported to adsim once, with Complete; Succeed
                                   // only fires its handler.
                                   adsim::Delivered(serial, adsim::ShowEvent::Reward);
                                   Events::Complete(a);
                               });
                               PostTo(self, at + 0.005, [](Ad& a) {
                                   if (a.Deliverable()) Events::Succeed(a);
                               });
                           }
                       } else {
                           (void)watched;
                           if (p.reorder) PostTo(self, close + 0.01, impression);
                       }
                       adsim::DeliverClosing(self, p, close, [serial = p.serial](Ad& a, bool) {
                           // Cleared before the check, so it happens even if the owner is gone,
                           // and before the handler, so a handler may call LoadAd straight away.
                           a.m_showing = false;
                           if (!a.Deliverable()) return;
                           adsim::Delivered(serial, adsim::ShowEvent::Close);
                           Events::Closed(a);
                       });
                   });
    return true;
}

std::shared_ptr<AdView> AdView::Create(std::string placementId, AdSize size) {
    auto view = std::make_shared<AdView>(std::move(placementId), size);
    // The tracker gets a weak pointer, so being tracked does not keep a banner alive; a released
    // view simply reports no strip.
    std::weak_ptr<AdView> weak = view;
    // On screen while shown and not disposed; the network's banners span the screen's width.
    adsim::TrackBanner(view, [weak]() -> std::optional<adsim::BannerStrip> {
        auto v = weak.lock();
        if (!v || !v->visible()) return std::nullopt;
        const engine::DeviceProfile& d = engine::DeviceProfile::Current();
        // The enum's value is the height before scaling: BANNER_HEIGHT_50 at scale 3 gives 150.
        // Any position other than TOP is reported as not at the top.
        return adsim::BannerStrip{"Audience Network", v->PlacementId(), static_cast<float>(d.screenWidth),
                                  static_cast<float>(v->m_size) * d.scale, v->m_position == AdPosition::TOP};
    });
    return view;
}

void AdView::LoadAd() {
    SimLoad(
        *this, "banner", m_loading, m_loaded,
        [](AdView& v, bool repeat) {
            if (v.TakeLoadAnswer(true, repeat)) Fire(v.AdViewDidLoad);
        },
        [](AdView& v, bool repeat) {
            if (v.TakeLoadAnswer(false, repeat)) Fire(v.AdViewDidFailWithError, std::string("No fill"));
        });
}

// Unlike a full-screen show, this leaves m_loaded set, so a banner can be shown again, for example
// to change its position. Each call draws a new plan and may bring another impression.
bool AdView::Show(AdPosition position) {
    if (!IsValid()) return false;
    // Set before the plan is consulted, so the banner is on screen even when no events will
    // follow.
    m_visible = true;
    m_position = position;
    adsim::ShowPlan p = adsim::PlanShow(kNet, "banner");
    if (!p.answers) return true;
    auto self = shared_from_this();
    PostTo(self, 0.05, [](AdView& v) {
        if (v.Deliverable()) Fire(v.AdViewWillLogImpression);
    });
    if (p.click)
        PostTo(self, p.viewTime, [](AdView& v) {
            if (v.Deliverable() && v.m_visible) Fire(v.AdViewDidClick);
        });
    return true;
}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string placementId) {
    return std::make_shared<InterstitialAd>(std::move(placementId));
}

// The answer changes the flags inside TakeLoadAnswer before the handler runs, so DidLoad may call
// Show directly and a failure handler may load again.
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
    return SimShow<InterstitialEvents>(*this);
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

// The rewarded events give this show its reward and its shorter run when closed early; a false
// result fires no handler, so callers must check it.
bool RewardedVideoAd::Show() {
    return SimShow<RewardedVideoEvents>(*this);
}

}  // namespace audience
