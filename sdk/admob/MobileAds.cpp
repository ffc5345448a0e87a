/*
 * Simulates the AdMob calls a game makes: a load or show call draws its plan at once, then posts
 * the events that plan calls for to the main-thread queue. Interstitials and rewarded ads share
 * one cycle: LoadAd leads to the loaded flag, BeginShow spends it, and PostClose ends the show so
 * that a new load is accepted. Between those two, EndShow settles when the ad closes and whether
 * it was watched. Rewarded interstitials are instead created by their load and shown once. The
 * events of a show hold the ad weakly, so the game must keep its shared pointer to hear them.
 */
#include "sdk/admob/MobileAds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DeviceProfile.h"
#include "sdk/adsim/AdViewer.h"
#include "sdk/adsim/Banners.h"
#include "sdk/adsim/Delivery.h"
#include "sdk/adsim/MainThread.h"
#include "sdk/adsim/Plans.h"

namespace admob {
namespace {

constexpr const char* kNet = "admob";
// Seconds from a show call to its opening or failure event. The simulated close adds it too, so
// viewing time counts from the opening.
constexpr double kOpenDelay = 0.05;

ResponseInfo Response() {
    const auto& n = adsim::SimProfiles::Network(kNet);
    return {n.responseAdapter.empty() ? std::string("sim.mediation.AdMobAdapter") : n.responseAdapter};
}

// Handlers are looked up when an event runs, so one set after the call still hears it.
using adsim::PostTo;

}  // namespace

std::string InitializationStatus::ToString() const {
    std::string s = "InitializationStatus{";
    bool first = true;
    // The map iterates by name, so the text does not depend on the order of the profile's
    // adapters, as in InitializationStatus{A:Ready, B:NotReady}.
    for (auto& [name, st] : adapters) {
        if (!first) s += ", ";
        first = false;
        s += name + (st.InitializationState == AdapterState::Ready ? ":Ready" : ":NotReady");
    }
    return s + "}";
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    const auto& d = engine::DeviceProfile::Current();
    // A zero or near-zero scale counts as 1, which keeps the division below finite.
    float scale = d.scale > 0.0001f ? d.scale : 1.f;
    int w = width == FullWidth ? static_cast<int>(std::lround(d.screenWidth / scale)) : width;
    // Keeps the 320 by 50 shape within 50 to 90 points. A 1080 pixel screen at scale 3 is 360
    // points wide, and 360 * 50 / 320 = 56.25 gives a height of 56; a width of 728 gives 114, cut
    // to 90.
    int h = std::clamp(static_cast<int>(std::lround(w * 50.0 / 320.0)), 50, 90);
    return {w, h, true};
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    const auto& n = adsim::SimProfiles::Network(kNet);
    InitializationStatus status;
    for (auto& a : n.adapters)
        status.adapters[a.name] = {a.ready ? AdapterState::Ready : AdapterState::NotReady,
                                   a.ready ? "Ready" : "Timeout"};
    if (!onComplete) return;
    adsim::MainThread::Post(n.initDelay, [onComplete, status]() { onComplete(status); });
}

float MobileAds::GetDeviceScale() {
    return engine::DeviceProfile::Current().scale;
}

// ---- banner views

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>(std::move(unitId), size, position);
    // The query must hold the view weakly, since a shared pointer kept by the tracker would stop
    // the view from being released.
    std::weak_ptr<BannerView> weak = view;
    // On screen while visible with an ad delivered.
    adsim::TrackBanner(view, [weak]() -> std::optional<adsim::BannerStrip> {
        auto v = weak.lock();
        // The response of an earlier fill stays set through a reload or a no-fill, so the old ad
        // keeps its place meanwhile.
        if (!v || !v->m_visible || v->m_destroyed || !v->m_response) return std::nullopt;
        return adsim::BannerStrip{"AdMob", v->m_unitId, v->GetWidthInPixels(), v->GetHeightInPixels(),
                                  v->m_position == AdPosition::Top};
    });
    return view;
}

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : m_unitId(std::move(unitId)), m_size(size), m_position(position) {}

void BannerView::Destroy() {
    // Destroying is final: LoadAd refuses the view, Show leaves it hidden, and answers still
    // queued return early.
    m_destroyed = true;
    m_visible = false;
}

float BannerView::GetHeightInPixels() const {
    return m_size.height * engine::DeviceProfile::Current().scale;
}
float BannerView::GetWidthInPixels() const {
    return m_size.width * engine::DeviceProfile::Current().scale;
}

void BannerView::LoadAd(const AdRequest&) {
    // A refused call returns before a plan is drawn, so it does not count as a load in the tally.
    if (m_destroyed || m_loading) return;
    ++m_loads;
    m_loading = true;
    // A view is visible while it loads unless hidden, as the real views are.
    m_visible = true;
    const char* fmt = m_size.width == 300 && m_size.height == 250 ? "big_banner" : "banner";
    adsim::LoadPlan p = adsim::PlanLoad(kNet, fmt);
    // With no answer coming, m_loading stays set and the view refuses further loads.
    if (!p.answers) return;
    adsim::DeliverAnswer(shared_from_this(), p, p.delay, [p](BannerView& v, bool repeat) {
        if (v.m_destroyed) return;
        // A repeated answer repeats the event only: the first one settled the view.
        if (!repeat) {
            // Cleared before the handlers run, so OnAdFailedToLoad can call LoadAd again at once.
            v.m_loading = false;
            if (p.fills) v.m_response = Response();
        }
        if (p.fills) {
            if (v.OnAdLoaded) v.OnAdLoaded();
        } else if (v.OnAdFailedToLoad) {
            v.OnAdFailedToLoad(AdError{"No fill."});
        }
    });
    if (p.fills) {
        // A filled banner also counts as a show in the tally and takes a serial. Only its click
        // and viewing time are used: an answer due at 0.5 with 3 seconds of viewing puts the click
        // at 3.5.
        adsim::ShowPlan s = adsim::PlanShow(kNet, fmt);
        if (s.click)
            PostTo(shared_from_this(), p.delay + s.viewTime, [](BannerView& v) {
                if (!v.m_destroyed && v.m_visible && v.OnAdOpening) v.OnAdOpening();
            });
    }
}

// ---- interstitials and rewarded ads

void FullScreenAd::LoadAd(const AdRequest&) {
    // An ad on screen cannot load again until it has closed.
    if (m_destroyed || m_loading || m_loaded || m_showing) return;
    m_loading = true;
    adsim::LoadPlan p = adsim::PlanLoad(kNet, m_format);
    if (!p.answers) return;
    adsim::DeliverAnswer(shared_from_this(), p, p.delay, [p](FullScreenAd& a, bool repeat) {
        if (a.m_destroyed) return;
        // A repeated answer repeats the event only: an ad shown in between stays on screen and
        // not loaded.
        if (!repeat) {
            a.m_loading = false;
            if (p.fills) {
                // Set before OnAdLoaded runs, so the handler can call Show straight away.
                a.m_loaded = true;
                a.m_response = Response();
            }
        }
        if (p.fills) {
            if (a.OnAdLoaded) a.OnAdLoaded();
        } else if (a.OnAdFailedToLoad) {
            a.OnAdFailedToLoad(AdError{"No fill."});
        }
    });
}

// Spends the loaded ad and returns a plan only when the caller has to post the opening and closing
// itself. An unanswered show leaves m_showing set, so the ad goes on refusing loads.
std::optional<adsim::ShowPlan> FullScreenAd::BeginShow() {
    if (!IsLoaded()) return std::nullopt;
    m_loaded = false;
    m_showing = true;
    adsim::ShowPlan p = adsim::PlanShow(kNet, m_format);
    if (!p.answers) return std::nullopt;
    if (p.outcome == adsim::ViewerOutcome::ShowFails) {
        PostTo(shared_from_this(), kOpenDelay, [serial = p.serial](FullScreenAd& a) {
            // The flag falls and the failure is recorded before the handler runs, so the handler
            // can load again and the journal is already up to date.
            a.m_showing = false;
            adsim::Delivered(serial, adsim::ShowEvent::Failure);
            if (a.OnAdFailedToShow) a.OnAdFailedToShow(AdError{"The ad could not be shown."});
        });
        return std::nullopt;
    }
    return p;
}

// Lowering m_showing before OnAdClosed lets the handler load the next ad at once. When the plan
// repeats the close, the handler runs a second time.
void FullScreenAd::PostClose(const adsim::ShowPlan& p, double at) {
    adsim::DeliverClosing(shared_from_this(), p, at, [serial = p.serial](FullScreenAd& a, bool) {
        a.m_showing = false;
        adsim::Delivered(serial, adsim::ShowEvent::Close);
        if (a.OnAdClosed) a.OnAdClosed();
    });
}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
    return std::make_shared<InterstitialAd>(std::move(unitId));
}

void InterstitialAd::Show() {
    std::optional<adsim::ShowPlan> p = BeginShow();
    if (!p) return;
    auto open = [](FullScreenAd& a) {
        if (a.OnAdOpening) a.OnAdOpening();
    };
    // A reordered opening has to wait until EndShow gives the closing time.
    if (!p->reorder) PostTo(shared_from_this(), kOpenDelay, open);
    std::weak_ptr<InterstitialAd> weak = std::static_pointer_cast<InterstitialAd>(shared_from_this());
    adsim::EndShow({"AdMob", "interstitial", m_unitId, p->viewTime, false}, *p, kOpenDelay + p->viewTime,
                   [weak, plan = *p, open](bool, double close) {
                       auto a = weak.lock();
                       if (!a) return;
                       // A simulated show with 5 seconds of viewing closes at 5.05, so the late
                       // opening lands at 5.06, still ahead of a repeated close at 5.07.
                       if (plan.reorder) PostTo(a, close + 0.01, open);
                       a->PostClose(plan, close);
                   });
}

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId) {
    return std::make_shared<RewardedAd>(std::move(unitId));
}

void RewardedAd::Show() {
    std::optional<adsim::ShowPlan> p = BeginShow();
    if (!p) return;
    PostTo(shared_from_this(), kOpenDelay, [](FullScreenAd& a) {
        if (a.OnAdOpening) a.OnAdOpening();
    });
    // An early close is simulated halfway: 30 seconds of viewing closes at 30.05 when watched to
    // the end and at 15.05 otherwise. With a viewer set, EndShow does not use this time.
    const double simulated =
        kOpenDelay + (p->outcome == adsim::ViewerOutcome::WatchToEnd ? p->viewTime : p->viewTime * 0.5);
    std::weak_ptr<RewardedAd> weak = std::static_pointer_cast<RewardedAd>(shared_from_this());
    adsim::EndShow({"AdMob", "rewarded", m_unitId, p->viewTime, true}, *p, simulated,
                   [weak, plan = *p](bool watched, double close) {
                       auto a = weak.lock();
                       if (!a) return;
                       if (watched) {
                           // With a viewer the close comes just 0.02 seconds after the person's,
                           // so this offset must stay below that for the reward's delay to remain
                           // positive.
                           double earned = plan.reorder ? close + 0.01 : close - 0.01;
                           PostTo(a, earned, [serial = plan.serial](FullScreenAd& ad) {
                               adsim::Delivered(serial, adsim::ShowEvent::Reward);
                               auto& r = static_cast<RewardedAd&>(ad);
                               if (r.OnUserEarnedReward) r.OnUserEarnedReward(Reward{"coins", 1.0});
                           });
                       }
                       // A duplicate plan repeats only the close; the reward is posted once.
                       a->PostClose(plan, close);
                   });
}

// ---- rewarded interstitials

void RewardedInterstitialAd::LoadAd(std::string unitId, const AdRequest&, LoadCallback onDone) {
    adsim::LoadPlan p = adsim::PlanLoad(kNet, "rewarded_interstitial");
    if (!p.answers || !onDone) return;
    // No caller holds the ad yet, so the queued answer owns it until it is handed over. A repeated
    // answer passes the same object, not a second ad.
    auto ad = p.fills ? std::make_shared<RewardedInterstitialAd>(unitId) : nullptr;
    adsim::DeliverAnswer(p, p.delay, [onDone, ad](bool) {
        if (ad)
            onDone(ad, std::nullopt);
        else
            onDone(nullptr, AdError{"No fill."});
    });
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onEarned) {
    if (m_destroyed || m_shown) return;
    // Set before the plan is drawn, so the first show spends the ad even if it fails or is never
    // answered.
    m_shown = true;
    adsim::ShowPlan p = adsim::PlanShow(kNet, "rewarded_interstitial");
    if (!p.answers) return;
    auto self = shared_from_this();
    if (p.outcome == adsim::ViewerOutcome::ShowFails) {
        PostTo(self, kOpenDelay, [serial = p.serial](RewardedInterstitialAd& a) {
            adsim::Delivered(serial, adsim::ShowEvent::Failure);
            if (a.OnAdFailedToPresentFullScreenContent)
                a.OnAdFailedToPresentFullScreenContent(AdError{"The ad could not be presented."});
        });
        return;
    }
    // The opening keeps its place when the plan reorders, as only the reward moves.
    PostTo(self, kOpenDelay, [](RewardedInterstitialAd& a) {
        if (a.OnAdDidPresentFullScreenContent) a.OnAdDidPresentFullScreenContent();
        if (a.OnPaidEvent) a.OnPaidEvent();
    });
    const double simulated =
        kOpenDelay + (p.outcome == adsim::ViewerOutcome::WatchToEnd ? p.viewTime : p.viewTime * 0.5);
    std::weak_ptr<RewardedInterstitialAd> weak = self;
    adsim::EndShow({"AdMob", "rewarded interstitial", m_unitId, p.viewTime, true}, p, simulated,
                   [weak, p, onEarned](bool watched, double close) {
                       auto self = weak.lock();
                       if (!self) return;
                       if (watched) {
                           double earned = p.reorder ? close + 0.01 : close - 0.01;
                           PostTo(self, earned, [onEarned, serial = p.serial](RewardedInterstitialAd& a) {
                               // Destroying the ad before this runs forfeits the reward, and the
                               // tally does not count it.
                               if (a.m_destroyed) return;
                               adsim::Delivered(serial, adsim::ShowEvent::Reward);
                               if (onEarned) onEarned(Reward{"coins", 1.0});
                           });
                       }
                       adsim::DeliverClosing(self, p, close,
                                             [serial = p.serial](RewardedInterstitialAd& a, bool) {
                                                 adsim::Delivered(serial, adsim::ShowEvent::Close);
                                                 if (a.OnAdDidDismissFullScreenContent)
                                                     a.OnAdDidDismissFullScreenContent();
                                             });
                   });
}

}  // namespace admob
