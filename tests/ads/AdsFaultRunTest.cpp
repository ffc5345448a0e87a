#include "harness/ads/FaultRun.h"
#include "tests/ads/AdsFixture.h"

namespace {

class AdsFaultRunTest : public ads_test::AdsFixture {};

TEST_F(AdsFaultRunTest, TenThousandRequestsWithEveryFaultMixedIn) {
    const ads_faultrun::Result r = ads_faultrun::Run(10000, 777, 4);
    RecordProperty("callbacks", r.callbacks);
    RecordProperty("pending_banner", r.pendingBanner);
    RecordProperty("pending_other", r.pendingOther);
    // Every fault kind really happened, and every answer came in.
    EXPECT_GT(r.tally.loadsSwallowed, 0u);
    EXPECT_GT(r.tally.showsSwallowed, 0u);
    EXPECT_GT(r.tally.duplicates, 0u);
    EXPECT_GT(r.tally.reorders, 0u);
    EXPECT_GT(r.tally.showFails, 0u);
    EXPECT_GT(r.tally.closedEarly, 0u);
    EXPECT_EQ(r.eventsLeft, 0u);
    // The oracle knows which request every full-screen show served.
    EXPECT_EQ(r.unattributedShows, 0);

    EXPECT_EQ(r.repeatedCallbacks, 0);
    // A reward is granted exactly when the request's own ad delivered it before closing.
    EXPECT_EQ(r.grantedNotDue, 0);
    EXPECT_EQ(r.dueNotGranted, 0);
    EXPECT_GT(r.rewardsGranted, 0);
    EXPECT_LE(static_cast<uint64_t>(r.rewardsGranted), r.tally.rewardsEarned);
    EXPECT_EQ(r.succeededWithoutOwnShow, 0);
    // Nothing is lost or left behind: a request is either answered and gone, or still waiting on a
    // network that holds it; a full-screen request waits only on a show that never answered.
    EXPECT_EQ(r.lostTasks, 0);
    EXPECT_EQ(r.finishedStillListed, 0);
    EXPECT_EQ(r.pendingNotHeld, 0);
    EXPECT_EQ(r.pendingNotSilent, 0);
    EXPECT_LE(r.pendingOther, r.silentShows);
    EXPECT_EQ(r.callbacks + r.pendingBanner + r.pendingOther, r.requests);
    std::cout << "requests " << r.requests << ", callbacks " << r.callbacks << ", rewards granted "
              << r.rewardsGranted << ", due " << r.rewardsDue << ", delivered " << r.tally.rewardsEarned
              << "; pending banner " << r.pendingBanner << ", other " << r.pendingOther
              << " (full-screen shows unanswered " << r.silentShows << "), " << r.virtualSeconds
              << " s virtual\n";
}

}  // namespace
