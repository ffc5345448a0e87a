// The revive countdowns after a failure: the bar and the seconds to the frame, a rewarded retry of
// the same level, moving on (completion banner, or the enemy's shot and the interstitial decision),
// and how often they are reported shown. Opened where the game opens them: at the second failure in
// a row of a level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/BuildSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/CompleteScreen.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/ReviveScreen.h"
#include "ui/ScreenOffers.h"
#include "ui/SuccScreen.h"

using namespace testing_support;

namespace {

// Fails a level twice so that a revive countdown opens, then lets it run out, declines it or taps
// retry, and checks the bar, the level that follows and the reported events. FailTwice carries
// most of the setup: it leaves the first failure by a replay of the same level and returns the
// countdown that the second one brings. That replay builds a new level, so a level pointer has to
// be read after FailTwice if a later run is to be told from it. The last test turns the offers off
// and expects the failure screen both times.
class ReviveScreens : public ScreensFixture {
protected:
    // Set in the constructor because gtest runs that before SetUp, so the fixture already finds
    // the offers switched on.
    ReviveScreens() { rewardOffers = true; }
    // Fails the level twice in a row (the failure screen's replay between) and runs until the
    // countdown has started.
    ReviveCountdown* FailTwice() {
        gp()->GameFail();
        EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 1.0));
        Step(1);
        // The replay keeps the level, so the next failure is the second in a row of the same one;
        // a skip would move on to another level.
        Tap(FailScreen::Instance->BtnNoThank.get());
        Step(3);
        gp()->GameFail();
        // Looks for the common base of both countdown screens, so the level decides which one is
        // found. On a timeout the failure is recorded and null is returned.
        EXPECT_TRUE(RunUntil([&] { return engine::FindObjectOfType<ReviveCountdown>() != nullptr; }, 1.0));
        EXPECT_FALSE(FailScreen::Instance) << "the countdown comes in place of the failure screen";
        EXPECT_FALSE(ui()->GameScreen->gameObject->activeSelf()) << "the HUD is hidden";
        return engine::FindObjectOfType<ReviveCountdown>();
    }
    // The button is looked up by name beneath the countdown's animated part.
    engine::GameObject* Retry(ReviveCountdown* s) { return Find(s->Anim.get(), "BtnRetry"); }
};

TEST_F(ReviveScreens, TheSecondCountsTheSecondsDownToTheFrameAndTheFirstJustTheBar) {
    struct Case {
        int32_t level;
        bool aloud;  // ReviveScreen2, from level 10 on
    };
    for (const Case c : {Case{4, false}, Case{12, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PlayLevel(c.level);
        ReviveCountdown* screen = FailTwice();
        ASSERT_NE(screen, nullptr);
        // Level 4 has to give the plain countdown and level 12 the one with numbers; for the plain
        // one the cast below is null and the checks of the text are skipped.
        EXPECT_EQ(dynamic_cast<ReviveScreen2*>(screen) != nullptr, c.aloud);
        auto* two = dynamic_cast<ReviveScreen2*>(screen);
        // The screen was made in the last frame; frame 1 is the one it starts in.
        const float fill0 = screen->CountdownBar->fillAmount();
        std::vector<std::string> texts;
        int noThanksAt = -1, closedAt = -1;
        // The countdown starts in frame 1, so at 60 frames a second 2 s end in frame 121 and 8 s
        // in frame 481. The bound of 482 leaves one frame to spare, so a late close still shows as
        // a wrong number.
        for (int frame = 1; frame <= 8 * 60 + 2 && closedAt < 0; ++frame) {
            Step(1);
            if (noThanksAt < 0 && screen->BtnNoThank->activeSelf()) noThanksAt = frame;
            if (screen->IsClosing()) closedAt = frame;
            // Samples one frame to either side of each whole second and leaves out the boundary
            // itself. In frame 60, 59 / 60 s have passed and the text is still "8"; in frame 62,
            // 61 / 60 s have passed and it is "7".
            if (two && (frame % 60 == 2 || frame % 60 == 0)) texts.push_back(two->CountdownText->text);
        }
        EXPECT_FLOAT_EQ(fill0, 1.f);
        EXPECT_EQ(noThanksAt, 1 + 120) << "no thanks after 2 s";
        EXPECT_EQ(closedAt, 1 + 480) << "closed when the 8 s are over";
        EXPECT_EQ(screen->CountdownBar->fillAmount(), 0.f);
        if (two) {
            // Just after and just before each whole second.
            const std::vector<std::string> expected = {"8", "8", "7", "7", "6", "6", "5", "5",
                                                       "4", "4", "3", "3", "2", "2", "1", "1"};
            // Frames 2, 60, 62 and so on up to 480 give 16 samples. The resize drops a surplus one
            // and pads a short list with empty texts, which then fail the comparison.
            texts.resize(expected.size());
            EXPECT_EQ(texts, expected);
            EXPECT_EQ(two->CountdownText->text, "0") << "0 shows before the screen closes";
            EXPECT_TRUE(two->TouchMask->activeSelf());
        }
        EXPECT_FALSE(screen->BtnNoThank->activeSelf());
        // Read once the countdown has closed and before the next level is built, so the wait below
        // ends at the right change.
        const ::Level* played = level();
        ASSERT_TRUE(RunUntilNewRun(played, 8.0));
        EXPECT_EQ(gp()->CurrentLevel, c.level + 1) << "run out: on to the next level";
    }
}

TEST_F(ReviveScreens, NoThanksOnTheFirstShowsTheRunLevelCompleteAndThenTheNextLevel) {
    PlayLevel(6);
    ReviveCountdown* screen = FailTwice();
    ASSERT_NE(dynamic_cast<ReviveScreen*>(screen), nullptr);
    // The button appears after 2 s, so the tap waits slightly longer.
    StepSeconds(2.1);
    Tap(screen->BtnNoThank.get());
    ASSERT_TRUE(RunUntil([&] { return engine::FindObjectOfType<CompleteScreen>() != nullptr; }, 1.0));
    Step(1);
    EXPECT_EQ(engine::FindObjectOfType<CompleteScreen>()->LevelText->text, "LEVEL 5");
    // The stored number has moved on to 7 while the banner still names the level just played, 6,
    // as "LEVEL 5".
    EXPECT_EQ(GGame::Game::User().LevelNum(), 7);
    EXPECT_TRUE(engine::FindObjectOfType<ReviveScreen>()) << "stays under the banner";
    // Both conditions are needed: the level number may change before play is entered.
    ASSERT_TRUE(
        RunUntil([&] { return gp()->CurrentLevel == 7 && gp()->GameState == GameState::Gaming; }, 20.0));
    Step(1);
    EXPECT_FALSE(engine::FindObjectOfType<ReviveScreen>());
}

TEST_F(ReviveScreens, ARewardedRetryRebuildsTheSameLevelAndOneNotRewardedResumesTheCountdown) {
    PlayLevel(5);
    WaitForVideo(AdPlacement::Retry);
    ReviveCountdown* screen = FailTwice();
    ASSERT_NE(screen, nullptr);
    // Lets the bar run down for a second, to about 7 / 8, so that a pause can be told from a
    // countdown that was reset to full.
    StepSeconds(1.0);

    // Not rewarded: paused while the video is up, then on from where it stood.
    SetViewer("rewarded", Viewer::ClosesEarly);
    Tap(Retry(screen));
    // Read right after the tap, with the video on its way; the bar must stand at this value until
    // the answer comes.
    const float paused = screen->CountdownBar->fillAmount();
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(screen->CountdownBar->fillAmount(), paused) << "paused while the video runs";
    // A bar below the paused value proves that the countdown went on by itself; 4 s leave room for
    // the video to be closed first.
    ASSERT_TRUE(RunUntil([&] { return screen->CountdownBar->fillAmount() < paused; }, 4.0));
    EXPECT_FALSE(screen->IsClosing());

    // Rewarded: the same level again, from its start, the HUD waiting for the first press.
    WaitForVideo(AdPlacement::Retry);
    SetViewer("rewarded", Viewer::Watches);
    const ::Level* played = level();
    Tap(Retry(screen));
    // The pointer has to change although the level number stays 5: a retry builds the level anew,
    // unlike the revive of the failure screen.
    ASSERT_TRUE(RunUntilNewRun(played, 6.0));
    Step(3);
    EXPECT_EQ(gp()->CurrentLevel, 5);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 5);
    EXPECT_TRUE(ui()->GameScreen->gameObject->activeSelf());
    EXPECT_TRUE(ui()->GameScreen->guide1->activeSelf()) << "the guide waits for the first press";
    EXPECT_FALSE(gp()->gamestart);
    EXPECT_FALSE(engine::FindObjectOfType<ReviveCountdown>());
}

TEST_F(ReviveScreens, ClosingHappensOnceARetryTappedAfterItIsIgnoredAndFailedVideosNeverStopTheCountdown) {
    PlayLevel(4);
    WaitForVideo(AdPlacement::Retry);
    ReviveCountdown* screen = FailTwice();
    // Two quick taps on retry with a video that cannot be shown: both answers come back and the
    // countdown still runs.
    SetViewer("rewarded", Viewer::CannotBeShown);
    // The second tap comes while the first request may still be open. If the two answers were not
    // matched with the pauses, the countdown could stay stopped.
    Tap(Retry(screen));
    Tap(Retry(screen));
    StepSeconds(0.5);
    const float fill = screen->CountdownBar->fillAmount();
    Step(5);
    // Five frames are about 1 / 96 of the 8 s, enough to see the bar move.
    EXPECT_LT(screen->CountdownBar->fillAmount(), fill);
    StepSeconds(2.1);
    const uint64_t shown = AdsShown();
    Tap(screen->BtnNoThank.get());
    ASSERT_TRUE(screen->IsClosing());
    // Both handlers are called directly, as a tap might not reach a closing screen. Neither may
    // ask for a video or start a second close.
    screen->OnClickRetry();
    screen->OnCountdownEnd();
    StepSeconds(1.0);
    EXPECT_EQ(AdsShown(), shown) << "no video after the close began";
    EXPECT_FALSE(screen->IsRetry());
    // Level 4 plus one; a second close that was acted on would have made it 6.
    EXPECT_EQ(GGame::Game::User().LevelNum(), 5) << "moved on once";
}

TEST_F(ReviveScreens, TheFirstShowingForALevelCountsTimesAndPeopleLaterOnesOnlyTimes) {
    PlayLevel(3);
    ASSERT_NE(FailTwice(), nullptr);
    Step(1);
    EXPECT_EQ(EventCount("Fail:show_revive_screen:times:3"), 1);
    EXPECT_EQ(EventCount("Fail:show_revive_screen:people:3"), 1);
    // The value is the level the showing was counted for, not a number of showings.
    EXPECT_EQ(GGame::Game::User().LevelFirstShowRevive.Value(), 3);
    // The same level again (the countdown left to run out moves the level number on; put it back).
    ASSERT_TRUE(
        RunUntil([&] { return gp()->CurrentLevel == 4 && gp()->GameState == GameState::Gaming; }, 20.0));
    PlayLevel(3);
    ASSERT_NE(FailTwice(), nullptr);
    Step(1);
    // "times" rises again while "people" stays at 1, as this level's first showing has already
    // been counted.
    EXPECT_EQ(EventCount("Fail:show_revive_screen:times:3"), 2);
    EXPECT_EQ(EventCount("Fail:show_revive_screen:people:3"), 1);
}

TEST_F(ReviveScreens, PastTheTableAReplayKeepsItsRecordAndMovingOnDrawsAnother) {
    enum class Way { Replay, Skip, CountdownRunsOut };
    struct Case {
        Way way;
        const char* what;
        bool sameRecord;
    };
    const Case cases[] = {
        {Way::Replay, "no thanks", true},
        {Way::Skip, "skip by video", false},
        {Way::CountdownRunsOut, "a countdown that runs out", false},
    };
    // Starts beyond the level table and moves on by 5 after each case, so every case begins on a
    // level that no earlier one has reached: 70, 75 and 80.
    int32_t n = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLevel(n);
        ASSERT_GT(n, static_cast<int32_t>(gp()->LevelDatasA->LevelDatas.size()));
        // The record the level is built from, as opposed to the level number. A replay has to keep
        // it even though the level object is new.
        const int32_t record = gp()->realLevel;
        const ::Level* played = level();
        switch (c.way) {
            case Way::Replay:
            case Way::Skip:
                // The video matters to the skip alone; waiting for it does no harm to the replay,
                // which shares these steps.
                WaitForVideo(AdPlacement::SkipReward);
                gp()->GameFail();
                ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 1.0));
                Step(1);
                Tap(c.way == Way::Replay ? FailScreen::Instance->BtnNoThank.get()
                                         : Find(FailScreen::Instance.get(), "BtnSkip"));
                break;
            case Way::CountdownRunsOut:
                ASSERT_NE(FailTwice(), nullptr);
                ASSERT_EQ(gp()->realLevel, record) << "the replay between kept it";
                // FailTwice has already replaced the level once. With the old pointer the wait
                // below would be over at once, before the countdown ran out.
                played = level();
                break;
        }
        // Long enough for the full 8 s of the countdown and whatever is shown after it.
        ASSERT_TRUE(RunUntilNewRun(played, 30.0));
        EXPECT_EQ(gp()->realLevel == record, c.sameRecord) << "record " << record;
        EXPECT_EQ(gp()->CurrentLevel, c.sameRecord ? n : n + 1);
        n += 5;
    }
}

// The build setting "offers" chooses the flow: ours with the revive countdowns and the reward
// scenes, or the failure screen after every failure and no reward scene.
TEST_F(ReviveScreens, TheBuildSettingChoosesWhetherTheGameOffersCountdownsAndRewards) {
    std::ifstream in(engine::BuildSettings::DefaultPath());
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json shipped = nlohmann::json::parse(text.str());
    // A settings file without the key counts as false here, so leaving it out fails the check just
    // as turning it off does.
    ASSERT_TRUE(shipped.value("offers", false)) << "shipped with the offers";
    for (const bool offers : {true, false}) {
        SCOPED_TRACE(offers ? "offers" : "no offers");
        // A copy of the shipped settings with one value changed, so nothing else can explain a
        // difference between the two flows.
        nlohmann::json settings = shipped;
        settings["offers"] = offers;
        // LoadText answers with an error text, empty on success. It has to run before the main
        // scene is launched, as the screens are set up from it.
        ASSERT_EQ(engine::BuildSettings::Current().LoadText(settings.dump(), "settings"), "");
        if (gp())
            RelaunchMain();
        else
            StartMain();
        EXPECT_EQ(static_cast<bool>(ScreenOffers::Instance), offers);
        PlayLevel(4);
        gp()->GameFail();
        ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 1.0));
        Step(1);
        Tap(FailScreen::Instance->BtnNoThank.get());
        Step(3);
        gp()->GameFail();
        StepSeconds(1.0);
        // The second failure is the one that tells the flows apart: a countdown with the offers,
        // the failure screen again without them.
        EXPECT_EQ(engine::FindObjectOfType<ReviveCountdown>() != nullptr, offers) << "the second failure";
        EXPECT_EQ(static_cast<bool>(FailScreen::Instance), !offers);
        gp()->Restart();
        Step(3);
        const ::Level* played = level();
        gp()->GameSuccess();
        ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(SuccScreen::Instance); }, 2.0));
        Step(1);
        Tap(SuccScreen::Instance->BtnNext.get());
        // Ends on either outcome, the reward scene or a new level with the success screen gone, so
        // neither flow has to sit out the full 20 s.
        ASSERT_TRUE(RunUntil(
            [&] {
                return engine::SceneManager::GetSceneByName("CoinReward") != nullptr ||
                       (level() != played && !SuccScreen::Instance);
            },
            20.0));
        EXPECT_EQ(engine::SceneManager::GetSceneByName("CoinReward") != nullptr, offers)
            << "the first pass of level 4";
    }
}

}  // namespace
