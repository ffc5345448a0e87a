/*
 * Sends a random mix of show and hide requests at a steady pace, counts the callbacks of each
 * request, then drains the queued answers and examines the requests that got none. Run silences
 * the logs, sets the device, settings, seeds and network profiles, and only then creates the
 * manager that uses them. One seed feeds the simulation, the engine's generator and the choice of
 * requests, so that a run can be repeated. The counters come back in a Result, for the caller to
 * judge.
 */
#pragma once
// A long run of ad requests over every placement against networks that mix in every fault of the
// simulation profile; shared by the fault-injection test and the benchmark. Self-contained: it
// makes its own world.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
#include "sdk/adsim/Plans.h"
#include "sdk/adsim/SimProfile.h"

namespace ads_faultrun {

// The fields overlap and do not add up to requests: an unanswered request counts in pendingBanner
// or pendingOther, and may count in lostTasks and pendingNotHeld as well.
struct Result {
    int requests = 0;
    // Includes repeats: a request called back three times adds 3 here and 2 to repeatedCallbacks,
    // so the difference of the two is the number of requests answered at least once.
    int callbacks = 0;
    int repeatedCallbacks = 0;       // a request called back more than once
    int rewardsGranted = 0;          // callbacks with (succeeded, rewarded)
    int rewardedWithoutSuccess = 0;  // (not succeeded, rewarded): never allowed
    int pendingBanner = 0, pendingOther = 0;
    int lostTasks = 0;            // no callback and no longer in flight
    int finishedStillListed = 0;  // called back but still in flight
    int pendingNotHeld = 0;       // waiting although no slot was ever asked
    size_t eventsLeft = 0;        // simulated answers still queued after the drain
    adsim::Tally tally;
    double virtualSeconds = 0;
};

inline adsim::FormatProfile Faulty(double fill) {
    adsim::FormatProfile f;
    f.fillRate = fill;
    f.loadTime = {0.1, 1.5};
    f.viewTime = {0.3, 3.0};
    // The three results of a show, 0.7, 0.2 and 0.1, add up to 1; keep that sum when changing one
    // of them.
    f.watchToEnd = 0.7;
    f.closeEarly = 0.2;
    f.showFails = 0.1;
    f.clickRate = 0.05;
    // Loads and shows that never answer are the reason why some requests may rightly stay pending
    // at the end of a run.
    f.loadNoAnswer = 0.005;
    f.showNoAnswer = 0.01;
    f.duplicate = 0.1;
    f.reorder = 0.1;
    return f;
}

inline Result Run(int requests, uint32_t seed, int framesPerRequest = 1) {
    engine::World world;
    // These switches are static, so the old values are kept and put back just before the return.
    // The device profile, settings and network profiles set below are not put back here.
    const bool echo = engine::Log::EchoToStderr();
    engine::Log::SetEchoToStderr(false);
    const bool loggerOn = Logger::Enable;
    Logger::Enable = false;
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("android"));
    // The networks have unequal sets of ids on purpose of the mix: Revive, for instance, has a
    // rewarded id for AdMob alone.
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
    // Comes before the seed and the profiles, so that nothing set for an earlier run mixes with
    // them.
    adsim::SimProfiles::Reset();
    adsim::SimProfiles::SetSeed(seed);
    engine::Random::InitState(seed);
    adsim::ResetTally();
    for (const char* net : {"admob", "audience", "unityads"}) {
        adsim::NetworkProfile n;
        n.initDelay = 0.2;
        n.responseAdapter = std::string(net) + ".Adapter";
        for (const char* f : {"banner", "big_banner", "interstitial", "rewarded", "rewarded_interstitial"})
            n.formats[f] = Faulty(0.7);
        adsim::SimProfiles::Set(net, n);
    }

    engine::GameObject* go = engine::GameObject::Create("Ads");
    Ads* ads;
    {
        engine::BuildScope scope;
        ads = go->AddComponent<Ads>();
        ads->adDisabled.clear();
        ads->bannerDisabled.clear();
        ads->rewardedVideoPlacements = {AdPlacement::Retry, AdPlacement::SkipReward, AdPlacement::Revive,
                                        AdPlacement::Coin,  AdPlacement::CarSkin,    AdPlacement::ShopVideo};
    }

    struct Req {
        int calls = 0;
        AdTaskPtr task;
    };
    // Callbacks hold raw Req pointers, so each Req lives on the heap, where its address stays the
    // same when its owner moves into the vector.
    std::vector<std::unique_ptr<Req>> reqs;
    reqs.reserve(requests);
    Result r;
    // Separate from engine::Random, so that draws from the shared generator do not shift the
    // sequence of requests.
    engine::RandomGenerator rng(seed ^ 0x9E3779B9u);
    // The callback refers to r and to q without owning them; both must outlive the last answer.
    auto callbackFor = [&r](Req* q) {
        return [&r, q](bool succ, bool rewarded, Advertiser) {
            if (++q->calls > 1) ++r.repeatedCallbacks;
            ++r.callbacks;
            if (rewarded && succ) ++r.rewardsGranted;
            if (rewarded && !succ) ++r.rewardedWithoutSuccess;
        };
    };
    world.RunSeconds(3);  // the adapters' start-up
    while (r.requests < requests) {
        // The bounds below give 2% hides, 15% banners, 20% interstitials, 5% big banners, 10%
        // rewarded interstitials and 48% rewarded videos; a pick of 0.30 shows an interstitial. A
        // hide is not counted as a request, so the loop can take more rounds than requests.
        const float pick = rng.value();
        if (pick < 0.02f) {
            ads->HideBanner();
        } else {
            auto q = std::make_unique<Req>();
            auto cb = callbackFor(q.get());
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
            // Relies on a show adding its task at the end of the list and leaving it there when it
            // returns; back() on an empty list is undefined.
            q->task = ads->TasksInFlight().back();
            reqs.push_back(std::move(q));
            ++r.requests;
        }
        world.RunFrames(framesPerRequest);
    }
    // Drain: every answer the networks will ever give arrives.
    for (int i = 0; i < 600 && adsim::MainThread::Pending() > 0; ++i) world.RunSeconds(0.5);
    // The drain gives up after 600 half seconds, 300 s of virtual time, so a queue that is still
    // not empty shows up in eventsLeft. The extra frames let callbacks that are put off by a frame
    // or two arrive.
    world.RunFrames(5);
    r.eventsLeft = adsim::MainThread::Pending();
    r.virtualSeconds = world.time().realtime;

    const auto& inFlight = ads->TasksInFlight();
    auto listed = [&](const AdTaskPtr& t) {
        return std::find(inFlight.begin(), inFlight.end(), t) != inFlight.end();
    };
    for (auto& q : reqs) {
        if (q->calls > 0) {
            if (listed(q->task)) ++r.finishedStillListed;
            continue;
        }
        if (!listed(q->task)) ++r.lostTasks;
        // Held means that a slot was asked and may still answer: in a list of five, indices 0 to 4
        // qualify, while 5 means that the waterfall has run out.
        const bool held = q->task->StepsTaken() >= 1 && q->task->CurrentAdIdx >= 0 &&
                          q->task->CurrentAdIdx < static_cast<int>(q->task->AdList->size()) &&
                          !q->task->IsFinished();
        if (!held) ++r.pendingNotHeld;
        ++(q->task->AdType == AdType::Banner ? r.pendingBanner : r.pendingOther);
        // Setting FAULTRUN_DUMP to any value lists the pending requests; HasCurrent is tested
        // first because the line prints Current.
        if (std::getenv("FAULTRUN_DUMP") && q->task->HasCurrent)
            std::fprintf(stderr, "pending %s %s placement %s\n",
                         std::string(AdTypeName(q->task->AdType)).c_str(), SlotText(q->task->Current).c_str(),
                         std::string(AdPlacementName(q->task->Placement)).c_str());
    }
    r.tally = adsim::RunTally();
    Logger::Enable = loggerOn;
    engine::Log::SetEchoToStderr(echo);
    return r;
}

}  // namespace ads_faultrun
