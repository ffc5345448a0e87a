/*
 * Drives the ads layer with a seeded mix of requests against simulated networks that fail, stall,
 * repeat and reorder their answers, then counts where the outcomes disagree with what the networks
 * did. Configure sets up the networks and ad lists before the Ads object is made. During the run,
 * a journal listener ties each full-screen show to the request whose task asked for it, while the
 * callbacks record the first outcome. After a drain period, each request is judged by comparing
 * its outcome, its task and its last show. The resulting counts are returned to the caller.
 */
#include "harness/ads/FaultRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/Ads.h"
#include "ads/AdsSettings.h"
#include "ads/Logger.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "sdk/adsim/MainThread.h"
#include "sdk/adsim/SimProfile.h"

namespace ads_faultrun {
namespace {

// Only the fill rate varies by caller; the fault rates are fixed here. The two no-answer rates are
// what can leave a request waiting for good, so they are kept far below the rates of ordinary
// failures.
adsim::FormatProfile Faulty(double fill) {
    adsim::FormatProfile f;
    f.fillRate = fill;
    f.loadTime = {0.1, 1.5};
    f.viewTime = {0.3, 3.0};
    f.watchToEnd = 0.7;
    f.closeEarly = 0.2;
    f.showFails = 0.1;
    f.clickRate = 0.05;
    f.loadNoAnswer = 0.005;
    f.showNoAnswer = 0.01;
    f.duplicate = 0.1;
    f.reorder = 0.1;
    return f;
}

// The request type a full-screen show of the stand-ins serves; none for banners.
std::optional<AdType> FullScreenType(std::string_view format) {
    if (format == "interstitial") return AdType::Interstitial;
    if (format == "rewarded") return AdType::RewardedVideo;
    if (format == "rewarded_interstitial") return AdType::RewardedInterstitial;
    return std::nullopt;
}

// An unknown network name gives none, and the journal listener then ignores the show.
std::optional<Advertiser> NetworkOf(std::string_view network) {
    if (network == "admob") return Advertiser::AdMob;
    if (network == "audience") return Advertiser::FBAd;
    if (network == "unityads") return Advertiser::UnityAd;
    return std::nullopt;
}

bool IsFullScreen(AdType t) {
    return t == AdType::Interstitial || t == AdType::RewardedVideo || t == AdType::RewardedInterstitial;
}

// Ties one request to its task and its latest show. A lastShow of 0 means that no show has been
// attributed to it yet.
struct Req {
    AdTaskPtr task;
    int calls = 0;
    bool succ = false, rewarded = false;  // the first outcome
    uint64_t lastShow = 0;                // serial of the last show made for this request
    int lastShowSlot = -1;                // the task's slot index when that show was made
};

// Seeds both the simulated networks and the engine's random numbers. The ad lists differ between
// networks on purpose of coverage: Retry has rewarded ads at all three, while Revive has them at
// one.
void Configure(uint32_t seed) {
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("android"));
    AdsSettings::SetSection(nlohmann::json::parse(R"({
      "debug": false, "enable_firebase": false, "enable_new_interstitial_ruler": true,
      "admob": {"app_id": "app", "banner_ids": ["b0", "b1"], "interstitial_ids": ["i0", "i1"],
                "big_banner_id": "bb", "rewarded_interstitial_ids": {"Retry": "ri0", "Coin": "ri1"},
                "reward_ids": {"Retry": ["r0", "r1"], "SkipReward": ["r2"], "Revive": ["r3"],
                               "Coin": ["r4"], "CarSkin": ["r5"], "ShopVideo": ["r6"]}},
      "audience": {"banner_ids": ["fb0"], "interstitial_ids": ["fi0", "fi1"],
                   "reward_ids": {"Retry": ["fr0", "fr1"], "Coin": ["fr2"], "ShopVideo": ["fr3"]}},
      "unityads": {"game_id": "1", "reward_ids": {"Retry": "rewardedVideo", "SkipReward": "skipVideo"}}
    })"));
    adsim::SimProfiles::SetSeed(seed);
    engine::Random::InitState(seed);
    for (const char* net : {"admob", "audience", "unityads"}) {
        adsim::NetworkProfile n;
        n.initDelay = 0.2;
        n.responseAdapter = std::string(net) + ".Adapter";
        for (const char* f : {"banner", "big_banner", "interstitial", "rewarded", "rewarded_interstitial"})
            n.formats[f] = Faulty(0.7);
        adsim::SimProfiles::Set(net, n);
    }
}

// Prints only when FAULTRUN_DUMP is set in the environment, whatever its value; the counts in
// Result are kept either way.
void Dump(const char* rule, const Req& q) {
    if (!std::getenv("FAULTRUN_DUMP")) return;
    const AdTask& t = *q.task;
    std::fprintf(stderr, "%s: %s at %s placement %s, last show %llu at slot %d of %d\n", rule,
                 std::string(AdTypeName(t.AdType)).c_str(), t.HasCurrent ? SlotText(t.Current).c_str() : "-",
                 std::string(AdPlacementName(t.Placement)).c_str(),
                 static_cast<unsigned long long>(q.lastShow), q.lastShowSlot, t.CurrentAdIdx);
}

}  // namespace

Result Run(int requests, uint32_t seed, int framesPerRequest) {
    engine::World world;
    // The echo and logger settings are global, so their old values are saved here and put back
    // just before the return; a new early return would have to restore them too.
    const bool echo = engine::Log::EchoToStderr();
    engine::Log::SetEchoToStderr(false);
    const bool loggerOn = Logger::Enable;
    Logger::Enable = false;
    Configure(seed);

    engine::GameObject* go = engine::GameObject::Create("Ads");
    Ads* ads = Ads::AddForGame(go, [](Ads& a) {
        a.adDisabled.clear();
        a.bannerDisabled.clear();
    });

    // The callbacks and byTask hold raw Req pointers, so each Req has its own allocation and stays
    // put when its owner moves into the vector.
    std::vector<std::unique_ptr<Req>> reqs;
    reqs.reserve(requests);
    std::unordered_map<const AdTask*, Req*> byTask;
    Result r;

    // A show is made inside the step of the one task whose slot is being asked: of the tasks of
    // that type at that network, the one that has neither handed on from its slot nor been shown
    // there yet.
    adsim::OpenShowJournal([&](const adsim::ShowRecord& show) {
        const std::optional<AdType> type = FullScreenType(show.format);
        const std::optional<Advertiser> net = NetworkOf(show.network);
        if (!type || !net) return;  // banners decide no reward; what holds them is judged below
        Req* asked = nullptr;
        int candidates = 0;
        for (const AdTaskPtr& t : ads->TasksInFlight()) {
            if (t->AdType != *type || !t->HasCurrent || !t->Current.AdBase ||
                t->Current.AdBase->Advertiser() != *net || t->StepsTaken() != t->CurrentAdIdx + 1)
                continue;
            // A task that walked past the end of its list keeps its last slot until its answer goes
            // out a frame later, but asks no network any more.
            if (!t->AdList || t->CurrentAdIdx >= static_cast<int>(t->AdList->size())) continue;
            // A task not yet entered in byTask cannot be matched, so a show made before the
            // request loop registers its task counts as unattributed.
            auto it = byTask.find(t.get());
            if (it == byTask.end() || (it->second->lastShow && it->second->lastShowSlot == t->CurrentAdIdx))
                continue;
            asked = it->second;
            ++candidates;
        }
        // None or several matches leave the owner unknown; the show is counted instead of being
        // credited to a guess, which would distort the reward checks.
        if (candidates != 1) {
            ++r.unattributedShows;
            return;
        }
        // A later show replaces the earlier one, so a request that moved on from slot 0 to slot 1
        // is judged by its show at slot 1.
        asked->lastShow = show.plan.serial;
        asked->lastShowSlot = asked->task->CurrentAdIdx;
    });

    // The request mix draws from its own generator, leaving the engine's seeded sequence
    // undisturbed by these draws.
    engine::RandomGenerator rng(seed ^ 0x9E3779B9u);
    world.RunSeconds(3);  // the adapters' start-up
    while (r.requests < requests) {
        // Under a full-screen ad the game is paused, so it asks for nothing until the ad is gone.
        if (world.applicationPaused()) {
            world.RunFrames(1);
            continue;
        }
        // One draw picks the action by cumulative bounds: 2% hide the banner, 15% banner, 20%
        // interstitial, 5% big banner, 10% rewarded interstitial and 48% rewarded video. A pick of
        // 0.40, for example, asks for a big banner. Hiding does not count as a request.
        const float pick = rng.value();
        if (pick < 0.02f) {
            ads->HideBanner();
        } else {
            auto q = std::make_unique<Req>();
            AdCallback cb = [&r, q = q.get()](bool succ, bool rewarded, Advertiser) {
                ++r.callbacks;
                // The first answer stands; a later one only raises the repeat count and cannot
                // change the recorded outcome.
                if (++q->calls > 1) {
                    ++r.repeatedCallbacks;
                    return;
                }
                q->succ = succ;
                q->rewarded = rewarded;
            };
            if (pick < 0.17f)
                ads->ShowBanner(cb);
            else if (pick < 0.37f)
                ads->ShowInterstitial(cb);
            else if (pick < 0.42f)
                ads->ShowBigBanner(cb);
            else if (pick < 0.52f)
                ads->ShowRewardedInterstitialAd(cb,
                                                rng.value() < 0.5f ? AdPlacement::Retry : AdPlacement::Coin);
            else
                ads->ShowRewardedVideo(cb, static_cast<AdPlacement>(rng.Range(2, 8)));
            // Relies on the call above having appended its task to the end of the in-flight list,
            // where it must still be on return.
            q->task = ads->TasksInFlight().back();
            byTask[q->task.get()] = q.get();
            reqs.push_back(std::move(q));
            ++r.requests;
        }
        world.RunFrames(framesPerRequest);
    }
    // Drain: every answer the networks will ever give arrives.
    for (int i = 0; i < 600 && adsim::MainThread::Pending() > 0; ++i) world.RunSeconds(0.5);
    // Lets answers that go out a frame after the last network event reach their callbacks before
    // judging starts.
    world.RunFrames(5);
    // The drain stops after 600 rounds of half a second, 300 virtual seconds, so this is above
    // zero if events were still queued then.
    r.eventsLeft = adsim::MainThread::Pending();
    r.virtualSeconds = world.time().realtime;

    for (const adsim::ShowRecord& s : adsim::ShowJournal())
        if (FullScreenType(s.format) && !s.plan.answers) ++r.silentShows;

    const auto& inFlight = ads->TasksInFlight();
    auto listed = [&](const AdTaskPtr& t) {
        return std::find(inFlight.begin(), inFlight.end(), t) != inFlight.end();
    };
    for (auto& q : reqs) {
        const AdTask& t = *q->task;
        // The request's own ad: the last show made for it, at the slot the task ended on.
        const adsim::ShowRecord* own =
            q->lastShow && q->lastShowSlot == t.CurrentAdIdx ? adsim::FindShow(q->lastShow) : nullptr;
        if (q->calls > 0) {
            if (listed(q->task)) ++r.finishedStillListed;
            const bool granted = q->succ && q->rewarded;
            // A reward is due only if the request's own show earned it before closing. If the task
            // was shown at slot 1 but ended on slot 2, own is null and nothing is due.
            const bool due = own && own->rewardedBeforeClose;
            r.rewardsGranted += granted;
            r.rewardsDue += due;
            if (granted && !due) {
                ++r.grantedNotDue;
                Dump("granted, not due", *q);
            }
            if (due && !granted) {
                ++r.dueNotGranted;
                Dump("due, not granted", *q);
            }
            // For a rewarded interstitial, a failed show also counts as an answer, so success
            // after such a failure is not reported.
            const bool answered =
                own && (own->closed || (t.AdType == AdType::RewardedInterstitial && own->failed));
            if (IsFullScreen(t.AdType) && q->succ && !answered) {
                ++r.succeededWithoutOwnShow;
                Dump("succeeded without its own show", *q);
            }
            continue;
        }
        // With no callback and no place in the in-flight list, nothing is left that could still
        // answer the request.
        if (!listed(q->task)) ++r.lostTasks;
        // A waiting task must have taken a step, stand on a slot inside its list and not be
        // finished.
        const bool held = t.StepsTaken() >= 1 && t.CurrentAdIdx >= 0 &&
                          t.CurrentAdIdx < static_cast<int>(t.AdList->size()) && !t.IsFinished();
        if (!held) {
            ++r.pendingNotHeld;
            Dump("pending, not held", *q);
        }
        // Banner shows are not attributed to requests, so a waiting banner is counted without the
        // silent-show test below.
        if (t.AdType == AdType::Banner) {
            ++r.pendingBanner;
            continue;
        }
        ++r.pendingOther;
        // Waiting is explained only by an own show planned never to answer. A big banner has no
        // attributed show, so one still pending is counted here.
        if (!own || own->plan.answers) {
            ++r.pendingNotSilent;
            Dump("pending, not on a silent show", *q);
        }
    }
    r.tally = adsim::RunTally();
    Logger::Enable = loggerOn;
    engine::Log::SetEchoToStderr(echo);
    return r;
}

}  // namespace ads_faultrun
