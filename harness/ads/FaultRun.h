#pragma once
// A long run of ad requests over every placement against networks that mix in every fault of the
// simulation profile, judged request by request against what the networks really delivered.
// Shared by the fault-injection test (its oracle) and the benchmark (its workload). Self-contained:
// it makes its own world.
#include <cstddef>
#include <cstdint>

#include "sdk/adsim/Plans.h"

namespace ads_faultrun {

struct Result {
    int requests = 0;
    int callbacks = 0;
    int repeatedCallbacks = 0;  // a request called back more than once

    // Rewards, judged per request: a reward is due when the ad shown for that very request
    // delivered its reward event before it closed.
    int rewardsGranted = 0;  // callbacks with (succeeded, rewarded)
    int rewardsDue = 0;
    int grantedNotDue = 0;  // granted although the request's own ad delivered no reward
    int dueNotGranted = 0;  // the request's own ad delivered a reward that was not granted
    // A full-screen request reported as delivered although its own ad never closed (or, for a
    // rewarded interstitial, never failed to present).
    int succeededWithoutOwnShow = 0;

    // Requests still waiting after the drain.
    int pendingBanner = 0, pendingOther = 0;
    int silentShows = 0;       // full-screen shows after which the network never answered
    int pendingNotSilent = 0;  // a non-banner request waiting on anything but such a show
    int pendingNotHeld = 0;    // waiting although no slot holds it
    int lostTasks = 0;         // no callback and no longer in flight
    int finishedStillListed = 0;

    // The oracle's own soundness: a full-screen show that not exactly one request was being
    // asked for at that moment.
    int unattributedShows = 0;

    size_t eventsLeft = 0;  // simulated answers still queued after the drain
    adsim::Tally tally;
    double virtualSeconds = 0;
};

// Makes `requests` requests, one every framesPerRequest frames, then drains every answer.
// The same seed gives the same run. With FAULTRUN_DUMP set, every request that breaks a rule is
// written to stderr.
Result Run(int requests, uint32_t seed, int framesPerRequest = 1);

}  // namespace ads_faultrun
