/*
 * Posts callbacks to the SDK's main-thread queue and runs frames to see when they come out: by due
 * time, then in posting order, and in a later frame than the one that posted them. A callback that
 * throws is logged and does not hold up the next.
 */
#include <gtest/gtest.h>

#include "sdk/adsim/MainThread.h"
#include "tests/support/WorldFixture.h"

namespace {

class MainThreadTest : public testing_support::WorldFixture {};

TEST_F(MainThreadTest, WorkRunsInDueOrderAndNeverInThePostingFrame) {
    std::vector<int> ran;
    adsim::MainThread::Post(0.1, [&] { ran.push_back(2); });
    adsim::MainThread::Post(0.0, [&] {
        ran.push_back(1);
        adsim::MainThread::Post(0.0, [&] { ran.push_back(3); });  // posted while running: a later frame
    });
    adsim::MainThread::Post(0.1, [&] { ran.push_back(4); });  // same due time: posting order
    RunFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    RunFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    // With the two frames already run, this passes the 0.1 s at which 2 and 4 are due.
    RunSeconds(0.1);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(adsim::MainThread::Pending(), 0u);
}

TEST_F(MainThreadTest, AThrowingCallbackIsLoggedAndTheRestStillRuns) {
    int after = 0;
    adsim::MainThread::Post(0, [] { throw std::runtime_error("sdk bug"); });
    adsim::MainThread::Post(0, [&] { ++after; });
    RunFrames(2);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log().Contains("SDK callback raised: sdk bug", engine::LogLevel::Error));
}

}  // namespace
