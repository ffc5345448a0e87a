// The HUD's skip button: when it shows, how a tap pauses its checks, and a watched video passing
// the level with the success screen a fifth of a second early.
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
    Tap(skip()->Button.get());
    EXPECT_FALSE(Shown());
    // The closed video is reloaded well within the two seconds; the button waits them out.
    ASSERT_TRUE(RunUntil([&] { return VideoReady(AdPlacement::SkipReward); }, 1.9));
    StepSeconds(1.5);
    EXPECT_FALSE(Shown());
    StepSeconds(1.0);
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

TEST_F(Skip, AVideoThatEndsAfterTheRunWasLostPassesNothing) {
    Start(3);
    ASSERT_TRUE(Shown());
    Tap(skip()->Button.get());
    gp()->GameFail();  // the walls came faster than the video
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 1.0));
    StepSeconds(3.0);  // the video is watched to the end meanwhile
    EXPECT_FALSE(SuccScreen::Instance);
    EXPECT_TRUE(FailScreen::Instance);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 3);
    EXPECT_EQ(Played("victory_03"), 0);
}

}  // namespace
