#pragma once
// The stand-ins' decisions for one load or one show, drawn from the seeded profile, the run's
// tally of what was decided, and on demand a journal of every show (tests compare outcomes with
// them).
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "sdk/adsim/SimProfile.h"

namespace adsim {

struct LoadPlan {
    bool answers = true;  // false: the network never answers this load
    bool fills = true;    // an ad was delivered (else a no-fill error)
    double delay = 0.0;
    bool duplicate = false;  // the answer is delivered twice
};

struct ShowPlan {
    uint64_t serial = 0;  // the show's number in the run (1, 2, ...); names it to Delivered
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

// One show as decided, and which of its events reached the game; kept while a journal is open.
struct ShowRecord {
    std::string_view network, format;  // the stand-ins' literal names
    ShowPlan plan;
    bool rewarded = false;             // its reward event reached the game
    bool rewardedBeforeClose = false;  // ... before its first closing event
    bool closed = false;               // a closing (or finished) event reached the game
    bool failed = false;               // its failure to show reached the game
};

enum class ShowEvent : int { Reward, Close, Failure };

LoadPlan PlanLoad(std::string_view network, std::string_view format);
ShowPlan PlanShow(std::string_view network, std::string_view format);
// A stand-in handed an event of a show to the game.
void Delivered(uint64_t serial, ShowEvent event);

// The current world's: each run (a world) counts its own shows, from zero.
Tally& RunTally();

// While a journal is open every show is recorded, and onShow hears of it inside the network's
// show call, so a run can tell which request the show serves. It is the current world's and goes
// with it; opening one again starts it afresh.
void OpenShowJournal(std::function<void(const ShowRecord&)> onShow);
// A recorded show; none for shows made while no journal was open.
const ShowRecord* FindShow(uint64_t serial);
const std::vector<ShowRecord>& ShowJournal();

}  // namespace adsim
