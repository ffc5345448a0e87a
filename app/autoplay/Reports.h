#pragma once
// The autoplay's optional report lines, for tools that watch a run from outside: what the store holds
// (so a run killed at any moment can be checked against what it had said was kept) and what the
// process holds in memory.
#include <cstdint>
#include <string>

#include "app/Autoplay.h"
#include "app/autoplay/ShopVisit.h"

namespace app {

// "saved: level N, coins C": the level played next and the coins, as the preference store holds them
// now. A store that failed to keep a change of this session says "not saved: ..." instead, since
// what it holds is no longer what the game shows.
std::string SavedLine();
// "saved: bought car 3 Roadster for 200 coins; coins 45" ("colour 1 of car 3", "control 2"; an item
// unlocked by video: "for 0 coins").
std::string PurchaseLine(const ShopPurchase& purchase);
// "memory: level N, record R, rss K KiB, objects M": the level and table record of the run, the
// resident memory of the process now and the world's live objects at the run's first press ("-" for
// a run without one).
std::string MemoryLine(const AutoplayRun& run);

// The resident memory of this process in KiB; 0 where it cannot be read.
int64_t ResidentKiB();

}  // namespace app
