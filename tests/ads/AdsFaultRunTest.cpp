#include "tests/ads/AdsFixture.h"
#include "tests/ads/FaultRun.h"

namespace {

class AdsFaultRunTest : public ads_test::AdsFixture {};

TEST_F(AdsFaultRunTest, TenThousandRequestsWithEveryFaultMixedIn) {
    const ads_faultrun::Result r = ads_faultrun::Run(10000, 777, 4);
    RecordProperty("callbacks", r.callbacks);
    RecordProperty("pending_banner", r.pendingBanner);
    RecordProperty("pending_other", r.pendingOther);
    EXPECT_EQ(r.requests, 10000);
    // Every fault kind really happened.
    EXPECT_GT(r.tally.loadsSwallowed, 0u);
    EXPECT_GT(r.tally.showsSwallowed, 0u);
    EXPECT_GT(r.tally.duplicates, 0u);
    EXPECT_GT(r.tally.reorders, 0u);
    EXPECT_GT(r.tally.showFails, 0u);
    EXPECT_GT(r.tally.closedEarly, 0u);
    EXPECT_EQ(r.eventsLeft, 0u);

    EXPECT_EQ(r.repeatedCallbacks, 0);
    EXPECT_EQ(r.rewardedWithoutSuccess, 0);
    // A reward is granted only for a reward the network actually delivered.
    EXPECT_LE(static_cast<uint64_t>(r.rewardsGranted), r.tally.rewardsEarned);
    EXPECT_GT(r.rewardsGranted, 0);
    // Nothing is lost or left behind: a request is either answered and gone, or still waiting on a
    // network that holds it.
    EXPECT_EQ(r.lostTasks, 0);
    EXPECT_EQ(r.finishedStillListed, 0);
    EXPECT_EQ(r.pendingNotHeld, 0);
    EXPECT_EQ(r.callbacks + r.pendingBanner + r.pendingOther, r.requests);
    // Full-screen requests wait only on a show that never answered or failed without an event.
    EXPECT_LE(static_cast<uint64_t>(r.pendingOther), r.tally.showsSwallowed + r.tally.showFails);
    std::cout << "requests " << r.requests << ", callbacks " << r.callbacks << ", rewards "
              << r.rewardsGranted << " of " << r.tally.rewardsEarned << " earned, pending banner "
              << r.pendingBanner << ", other " << r.pendingOther << " (shows unanswered "
              << r.tally.showsSwallowed << ", failed " << r.tally.showFails << "), " << r.virtualSeconds
              << " s virtual\n";
}

}  // namespace
