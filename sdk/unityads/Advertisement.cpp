/*
 * Simulates an ad network for the current world: placements are loaded, become ready and are
 * shown, and listeners hear the outcome. Initialize has to be called before Load does anything,
 * and a show uses up what was loaded. Whether, when and how the network answers comes from adsim
 * plans, and the answers arrive in later tasks that look the state up again. A placement's
 * generation links an answer to the load that asked for it.
 */
#include "sdk/unityads/Advertisement.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/DeviceProfile.h"
#include "engine/core/World.h"
#include "sdk/adsim/AdViewer.h"
#include "sdk/adsim/Banners.h"
#include "sdk/adsim/Delivery.h"
#include "sdk/adsim/MainThread.h"
#include "sdk/adsim/Plans.h"

namespace unityads {
namespace {

constexpr const char* kNet = "unityads";

struct Placement {
    bool ready = false;
    bool loading = false;
    uint64_t generation = 0;  // bumps at every show, so answers of an older load are dropped
};

// The SDK's state, one per world.
struct Sdk : engine::WorldSystem {
    bool initialized = false;
    bool initStarted = false;
    std::string gameId;
    std::vector<IUnityAdsListener*> listeners;
    std::map<std::string, Placement, std::less<>> placements;
    bool bannerVisible = false;
    std::string bannerPlacement;
    BannerPosition bannerPosition = BannerPosition::BOTTOM_CENTER;
};

// Null when no world is current, so callers test it. Otherwise the state is added to the world on
// first use.
Sdk* sdk() {
    engine::World* w = engine::World::CurrentOrNull();
    return w ? &w->GetOrAddSystem<Sdk>() : nullptr;
}

const char* FormatOf(const Sdk& s, const std::string& placementId) {
    (void)s;
    // Leaving out the first letter matches both "Banner" and "banner". The name "video" must match
    // exactly, and a name that fits no test counts as rewarded, for example "rewardedVideo".
    if (placementId.find("anner") != std::string::npos) return "banner";
    if (placementId.find("nterstitial") != std::string::npos || placementId == "video") return "interstitial";
    return "rewarded";
}

template <class Fn>
void ToListeners(Fn fn) {
    Sdk* s = sdk();
    if (!s) return;
    // A listener may remove itself while being told.
    std::vector<IUnityAdsListener*> copy = s->listeners;
    // The copy keeps the loop valid while the real list changes, and the search skips a listener
    // that an earlier one removed. One added during the round is first told in the next.
    for (auto* l : copy)
        if (std::find(s->listeners.begin(), s->listeners.end(), l) != s->listeners.end()) fn(l);
}

void Finish(const std::string& placementId, ShowResult r) {
    ToListeners([&](IUnityAdsListener* l) { l->OnUnityAdsDidFinish(placementId, r); });
}

}  // namespace

std::string_view ShowResultName(ShowResult r) {
    switch (r) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        default:
            return "Finished";
    }
}

bool Advertisement::isSupported() {
    return adsim::SimProfiles::Network(kNet).supported;
}

bool Advertisement::isInitialized() {
    Sdk* s = sdk();
    return s && s->initialized;
}

void Advertisement::Initialize(const std::string& gameId) {
    Sdk* s = sdk();
    // Only the first successful call in a world counts; a later one does not change the game id.
    if (!s || s->initStarted || !isSupported()) return;
    s->initStarted = true;
    s->gameId = gameId;
    adsim::MainThread::Post(adsim::SimProfiles::Network(kNet).initDelay, [] {
        if (Sdk* s = sdk()) s->initialized = true;
    });
}

// Returns a reference, so a static empty string stands in when there is no world.
const std::string& Advertisement::gameId() {
    static const std::string none;
    Sdk* s = sdk();
    return s ? s->gameId : none;
}

// Null and repeated listeners are ignored. The list holds plain pointers and owns nothing, so a
// listener must be removed before it is destroyed.
void Advertisement::AddListener(IUnityAdsListener* l) {
    Sdk* s = sdk();
    if (s && l && std::find(s->listeners.begin(), s->listeners.end(), l) == s->listeners.end())
        s->listeners.push_back(l);
}

void Advertisement::RemoveListener(IUnityAdsListener* l) {
    Sdk* s = sdk();
    if (s) std::erase(s->listeners, l);
}

void Advertisement::Load(const std::string& placementId) {
    Sdk* s = sdk();
    if (!s || !s->initStarted || placementId.empty()) return;
    Placement& p = s->placements[placementId];
    // At most one load is pending per placement, and a ready one is not loaded again.
    if (p.ready || p.loading) return;
    p.loading = true;
    adsim::LoadPlan plan = adsim::PlanLoad(kNet, FormatOf(*s, placementId));
    // With no answer planned, loading stays set and further loads of this placement do nothing
    // until Show clears it.
    if (!plan.answers) return;
    uint64_t gen = p.generation;
    // A load asked for before initialisation has finished waits the initialisation delay as well:
    // with a plan delay of 1 and an initDelay of 0.5 it takes 1.5, and 1 afterwards.
    double delay = plan.delay + adsim::SimProfiles::Network(kNet).initDelay * (s->initialized ? 0 : 1);
    adsim::DeliverAnswer(plan, delay, [placementId, gen, plan](bool) {
        Sdk* s = sdk();
        if (!s) return;
        Placement& p = s->placements[placementId];
        // A load that noted generation 0 is dropped here if Show has since raised it to 1.
        if (p.generation != gen) return;
        p.loading = false;
        if (plan.fills) {
            // Set before the listeners are told, so that one of them can call Show from its
            // callback.
            p.ready = true;
            ToListeners([&](IUnityAdsListener* l) { l->OnUnityAdsReady(placementId); });
        } else {
            ToListeners([&](IUnityAdsListener* l) { l->OnUnityAdsDidError("No fill for " + placementId); });
        }
    });
}

// More than a query: asking about an unknown placement starts loading it, and the answer is false
// for now.
bool Advertisement::IsReady(const std::string& placementId) {
    Sdk* s = sdk();
    if (!s || !s->initialized) return false;
    auto it = s->placements.find(placementId);
    if (it == s->placements.end()) {
        // The SDK caches every placement of the game by itself once it runs.
        Load(placementId);
        return false;
    }
    return it->second.ready;
}

void Advertisement::Show(const std::string& placementId) {
    Sdk* s = sdk();
    if (!s) return;
    // Must be asked before the lines below, which create the entry if it is missing and clear its
    // ready flag.
    const bool ready = IsReady(placementId);
    Placement& p = s->placements[placementId];
    // Raising the generation drops any load still pending. With both flags cleared, the placement
    // has to be loaded again before its next show.
    ++p.generation;
    p.ready = false;
    p.loading = false;
    if (!ready) {
        // Posted and not called directly, so Show returns before the listeners hear of the
        // failure.
        adsim::MainThread::Post(0.05, [placementId] { Finish(placementId, ShowResult::Failed); });
        return;
    }
    adsim::ShowPlan plan = adsim::PlanShow(kNet, FormatOf(*s, placementId));
    if (!plan.answers) return;
    if (plan.outcome == adsim::ViewerOutcome::ShowFails) {
        adsim::DeliverClosing(plan, 0.05, [placementId, serial = plan.serial](bool) {
            adsim::Delivered(serial, adsim::ShowEvent::Failure);
            Finish(placementId, ShowResult::Failed);
        });
        return;
    }
    adsim::MainThread::Post(0.05, [placementId] {
        ToListeners([&](IUnityAdsListener* l) { l->OnUnityAdsDidStart(placementId); });
    });
    const bool rewarded = std::string_view(FormatOf(*s, placementId)) == "rewarded";
    const bool watchedPlan = plan.outcome == adsim::ViewerOutcome::WatchToEnd;
    // The show ends after its full view time when watched to the end, otherwise after half of it,
    // plus the 0.05 start delay: a viewTime of 30 gives 30.05 or 15.05.
    adsim::EndShow(
        {"Unity Ads", rewarded ? "rewarded" : "interstitial", placementId, plan.viewTime, rewarded}, plan,
        0.05 + (watchedPlan ? plan.viewTime : plan.viewTime * 0.5),
        [placementId, plan, rewarded](bool watched, double end) {
            ShowResult r = watched ? ShowResult::Finished : ShowResult::Skipped;
            adsim::DeliverClosing(plan, end, [placementId, r, rewarded, serial = plan.serial](bool repeat) {
                // A finished rewarded show is its reward and its close at once; a repeat is no new
                // reward.
                if (rewarded && r == ShowResult::Finished && !repeat)
                    adsim::Delivered(serial, adsim::ShowEvent::Reward);
                // Reward and close are noted before the listeners are told, so a listener that
                // looks at the records finds them there.
                adsim::Delivered(serial, adsim::ShowEvent::Close);
                Finish(placementId, r);
            });
        });
}

void Advertisement::Banner::SetPosition(BannerPosition position) {
    if (Sdk* s = sdk()) s->bannerPosition = position;
}

void Advertisement::Banner::Show(const std::string& placementId) {
    Sdk* s = sdk();
    if (!s) return;
    s->bannerVisible = true;
    s->bannerPlacement = placementId;
    // The SDK's one banner, in whichever world is current; tracked once for the whole run.
    static const auto token = std::make_shared<int>(0);
    // The static initialiser runs on the first Show only. The function it registers reads the
    // state each time it is called, so later changes of placement, position or visibility need no
    // new registration.
    static const bool tracked = [] {
        adsim::TrackBanner(token, []() -> std::optional<adsim::BannerStrip> {
            engine::World* w = engine::World::CurrentOrNull();
            const Sdk* s = w ? w->GetSystem<Sdk>() : nullptr;
            if (!s || !s->bannerVisible) return std::nullopt;
            const engine::DeviceProfile& d = engine::DeviceProfile::Current();
            // The strip is 320 by 50 times the device scale: 640 by 100 at a scale of 2.
            return adsim::BannerStrip{"Unity Ads", s->bannerPlacement, 320.f * d.scale, 50.f * d.scale,
                                      s->bannerPosition == BannerPosition::TOP_CENTER};
        });
        return true;
    }();
    (void)tracked;
    // A banner's display ends after its view time; the network then reports the show as finished.
    adsim::ShowPlan plan = adsim::PlanShow(kNet, "banner");
    if (!plan.answers) return;
    // Any outcome other than ShowFails counts as finished; a banner is not reported as skipped.
    ShowResult r =
        plan.outcome == adsim::ViewerOutcome::ShowFails ? ShowResult::Failed : ShowResult::Finished;
    adsim::DeliverClosing(plan, plan.viewTime, [placementId, r](bool) { Finish(placementId, r); });
}

void Advertisement::Banner::Hide(bool) {
    // Only the flag changes: the placement name stays, and a finish already scheduled by Show is
    // still delivered.
    if (Sdk* s = sdk()) s->bannerVisible = false;
}

bool Advertisement::Banner::visible() {
    Sdk* s = sdk();
    return s && s->bannerVisible;
}

}  // namespace unityads
