#pragma once
// The stand-ins' decisions for one load or one show, drawn from the seeded profile, and the run's
// tally of what was decided (tests compare outcomes with it).
#include <cstdint>
#include <string_view>

#include "sdk/adsim/SimProfile.h"

namespace adsim {

struct LoadPlan {
    bool answers = true;  // false: the network never answers this load
    bool fills = true;    // an ad was delivered (else a no-fill error)
    double delay = 0.0;
    bool duplicate = false;  // the answer is delivered twice
};

struct ShowPlan {
    bool answers = true;  // false: after the show call nothing ever arrives
    ViewerOutcome outcome = ViewerOutcome::WatchToEnd;
    double viewTime = 0.0;
    bool click = false;
    bool duplicate = false;  // the closing event is delivered twice
    bool reorder = false;    // closing arrives before the reward (or the opening)
};

struct Tally {
    uint64_t loads = 0, loadsSwallowed = 0, fills = 0, noFills = 0;
    uint64_t shows = 0, showsSwallowed = 0, showFails = 0, closedEarly = 0, watched = 0;
    uint64_t rewardsEarned = 0, duplicates = 0, reorders = 0;
};

LoadPlan PlanLoad(std::string_view network, std::string_view format);
ShowPlan PlanShow(std::string_view network, std::string_view format);
// A reward event was actually delivered to the game.
void CountReward();

Tally& RunTally();
void ResetTally();

}  // namespace adsim
