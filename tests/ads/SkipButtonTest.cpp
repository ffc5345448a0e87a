// The HUD's skip button: when it shows, how a tap pauses its checks, and a watched video passing
// the level with the success screen a fifth of a second early, even in the middle of a run.
#include <gtest/gtest.h>

#include "ads/SkipButton.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/SuccScreen.h"

using namespace testing_support;

namespace {

class Skip : public ScreensFixture {
protected:
    SkipButton* skip() { return ui()->GameScreen->gameObject->GetComponent<SkipButton>(); }
    bool Shown() { return skip()->Button->activeSelf(); }
    void Start(int32_t level) {
        GGame::Game::User().SetLevelNum(level);
        StartMain();
        WaitForVideo(AdPlacement::SkipReward);
        StepSeconds(0.6);  // one check, twice a second
    }
};

TEST_F(Skip, ShowsFromItsLevelOnWhileAVideoIsReady) {
    Start(2);
    EXPECT_FALSE(Shown()) << "level 2 is below the level it starts at";
    gp()->GameFail();
    GGame::Game::User().SetLevelNum(3);
    gp()->Restart();
    StepSeconds(0.6);
    EXPECT_TRUE(Shown());
    skip()->EnableSkip = false;
    skip()->Button->SetActive(false);
    StepSeconds(1.0);
    EXPECT_FALSE(Shown()) << "switched off in the scene, the component leaves the button alone";
}

TEST_F(Skip, ATapHidesItAndItIsNotCheckedAgainForTwoSeconds) {
    Start(3);
    ASSERT_TRUE(Shown());
    SetViewer("rewarded", Viewer::ClosesEarly);
    const double tapped = engine::Time::timeAsDouble();
    Tap(skip()->Button.get());
    EXPECT_FALSE(Shown());
    // The closed video is reloaded well within the two seconds of game time (the video itself
    // takes none: the game is paused under it); the button waits them out.
    ASSERT_TRUE(RunUntil([&] { return VideoReady(AdPlacement::SkipReward); }, 3.0));
    EXPECT_LT(engine::Time::timeAsDouble() - tapped, 1.9);
    ASSERT_TRUE(RunUntil([&] { return engine::Time::timeAsDouble() - tapped >= 1.9; }, 3.0));
    EXPECT_FALSE(Shown());
    ASSERT_TRUE(RunUntil([&] { return engine::Time::timeAsDouble() - tapped >= 2.6; }, 3.0));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(gp()->GameState, GameState::Gaming) << "a video not watched leaves the level running";
    EXPECT_FALSE(gp()->IsSkipping);
}

TEST_F(Skip, AWatchedVideoPassesTheLevelAndItsScreenComesAFifthOfASecondBeforeAPlainPass) {
    // A plain pass: the screen 0.4 s after the pass.
    Start(3);
    gp()->GameSuccess();
    int frames = 0;
    while (!SuccScreen::Instance && frames < 60) {
        Step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 24);
    gp()->NextLevel();
    Step(3);
    WaitForVideo(AdPlacement::SkipReward);
    StepSeconds(2.1);
    ASSERT_TRUE(Shown());

    const int32_t level = gp()->CurrentLevel;
    Tap(skip()->Button.get());
    ASSERT_TRUE(RunUntil([&] { return gp()->GameState == GameState::Result; }, 3.0));
    EXPECT_TRUE(gp()->IsSkipping);
    EXPECT_EQ(Ads::Instance->LastRewardVideoLevel, level);
    EXPECT_EQ(EventCount("Complete:skip_get:rewardVideo:people"), 1);
    frames = 0;
    while (!SuccScreen::Instance && frames < 60) {
        Step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 12) << "with the celebration, without the second wait";
}

TEST_F(Skip, AVideoWatchedToItsEndDuringARunPassesTheLevelWhileTheWallsWait) {
    Start(3);
    ASSERT_TRUE(Shown());
    // A pose the first wall does not let through, held until the wall is close: without a pause the
    // wall would reach the figure long before the 2 s video ends.
    const float cut = File().walls.at(0).pose;
    PoseTo(cut < 0.5f ? 1.f : 0.f);
    ASSERT_TRUE(gp()->gamestart);
    ASSERT_TRUE(RunUntil([&] { return WallDistance(0) < 1.5f; }, 20.0));
    const int32_t levelNum = gp()->CurrentLevel;
    const uint64_t shown = AdsShown();
    Tap(skip()->Button.get());
    ASSERT_TRUE(RunUntil([&] { return AdsShown() > shown; }, 1.0)) << "the video is on screen";
    Step(1);
    const float wall = WallDistance(0);
    StepSeconds(1.0);
    EXPECT_EQ(WallDistance(0), wall) << "game time stands still behind the video";

    bool failed = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            failed = failed || FailScreen::Instance;
            return static_cast<bool>(SuccScreen::Instance);
        },
        10.0));
    EXPECT_FALSE(failed) << "the player watched the video and sees the pass";
    EXPECT_TRUE(gp()->IsSkipping);
    EXPECT_EQ(GGame::Game::User().LevelNum(), levelNum + 1);
    EXPECT_EQ(EventCount("Complete:skip_get:rewardVideo:people"), 1);
}

}  // namespace
