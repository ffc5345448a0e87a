// The screens that close a run: the success screen's bonus and its coin flight, the interstitial on
// the way to the next level, the failure screen's three ways on, and the completion banner. Every
// button is tapped through the UI event system, as a player would.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/PlayerShadow.h"
#include "game/Stimulate.h"

#include "engine/ui/Graphic.h"
#include "tests/support/PrefsRecorder.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/CoinFly.h"
#include "ui/CoinUI.h"
#include "ui/CompleteScreen.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/LevelItem.h"
#include "ui/MainScreen.h"
#include "ui/SuccScreen.h"

using namespace testing_support;

namespace {

// Plays a level, ends the run as a pass or a failure, and checks what the closing screen shows,
// pays and leads to. Pass and Fail end the run, wait for the screen's Instance and step one more
// frame so that it has started; the tests then tap its buttons and wait for play to go on. A test
// notes the level pointer before it leaves a run, since a changed pointer is how a new run is told
// from a revived one. Coins, event counts and the level number carry over between the cases of a
// test, so they are compared with values read beforehand or put back at the end of a case.
class ResultScreens : public ScreensFixture {
protected:
    // Ends the run in play as a pass and waits until the success screen has started.
    SuccScreen* Pass(int gems, int multiple) {
        // The gems and the multiplier are written before the run ends, so they are in place by the
        // time the success screen is built from the result.
        level()->GemCount = gems;
        level()->multiple = multiple;
        gp()->GameSuccess();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. On a timeout the failure is recorded and the caller gets a null
        // pointer.
        EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(SuccScreen::Instance); }, 1.0));
        Step(1);
        return SuccScreen::Instance.get();
    }
    // Works as Pass does, for the failure screen; it returns null if the screen has not come up
    // within a second.
    FailScreen* Fail() {
        gp()->GameFail();
        EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 1.0));
        Step(1);
        return FailScreen::Instance.get();
    }
    static int Coins() { return GGame::Game::User().Coins.Value(); }
};

// The bonus is gems * (multiple - 1), as the gems themselves were counted once already: 7 gems at
// x3 give 14. Ten coins carry it in whole shares, 14 / 10 = 1 for the first nine and the remaining
// 5 with the last. With 2 gems and a multiplier of 0 the product would be -2, yet the screen has
// to show +0 and start no flight.
TEST_F(ResultScreens, TheBonusIsTheGemsOnceMoreForEachStepOfTheMultiplierAndFliesIntoTheCounter) {
    struct Case {
        int32_t level;
        int gems, multiple;
        const char* levelText;  // null: hidden
        const char* bonusText;
        // The coins above the start after each landing; empty: no flight, straight on.
        std::vector<int> landings;
    };
    const Case cases[] = {
        {1, 7, 3, nullptr, "+14", {1, 2, 3, 4, 5, 6, 7, 8, 9, 14}},
        {2, 25, 2, "LEVEL 1", "+25", {2, 4, 6, 8, 10, 12, 14, 16, 18, 25}},
        {5, 7, 1, "LEVEL 4", "+0", {}},
        {5, 0, 11, "LEVEL 4", "+0", {}},
        {5, 2, 0, "LEVEL 4", "+0", {}},  // skipped before the last wall: no multiplier yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.gems) + " gems x" +
                     std::to_string(c.multiple));
        PlayLevel(c.level);
        // Kept to tell when the next run has replaced this level.
        const ::Level* played = level();
        SuccScreen* screen = Pass(c.gems, c.multiple);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->LevelText->gameObject->activeSelf(), c.levelText != nullptr);
        if (c.levelText) {
            EXPECT_EQ(screen->LevelText->text, c.levelText);
        }
        EXPECT_EQ(screen->GemNumber->text, c.bonusText);
        // Read after the pass and before the tap, because the coins of the earlier cases are still
        // in the account.
        const int start = Coins();
        engine::Text* counter = Find(screen, "CoinUI")->GetComponent<CoinUI>()->CoinNum.get();
        EXPECT_EQ(counter->text, std::to_string(start));

        // A Ref turns false once the screen is destroyed, whereas the raw pointer would be left
        // dangling and could not be tested.
        engine::Ref<SuccScreen> alive = screen;
        // Starts recording before the tap, so the saves made during the flight are all seen.
        testing_support::PrefsRecorder recorder(prefs());
        Tap(screen->BtnNext.get());
        if (c.landings.empty()) {
            EXPECT_FALSE(alive) << "no bonus: straight on to the next level";
            // Without a flight the next level has to be there within a tenth of a second, too
            // short for any coin animation.
            ASSERT_TRUE(RunUntilNewRun(played, 0.1));
            continue;
        }
        ASSERT_TRUE(alive);
        EXPECT_FALSE(screen->BtnNext->activeSelf()) << "the tap cannot be repeated";
        EXPECT_FALSE(screen->Reward->activeSelf());
        std::vector<int> landed;
        int lastSeen = start;
        std::string lastText;
        // The size may exceed the expected count by one, so that a landing too many is recorded
        // and fails the comparison instead of being cut off.
        while (level() == played && landed.size() <= c.landings.size()) {
            Step(1);
            // Notes the running total in each frame where the coins changed. Two landings in one
            // frame would show as one entry, so the expected list also checks that the coins
            // arrive apart.
            if (Coins() != lastSeen) landed.push_back((lastSeen = Coins()) - start);
            // The counter belongs to the screen and goes with it, so its text is copied while the
            // screen is alive and the last copy is compared after the loop.
            if (SuccScreen::Instance) lastText = counter->text;
            // A bound in world time: a flight that stalls ends in failed checks and not in an
            // endless loop.
            if (world().time().time > 120.0) break;
        }
        EXPECT_EQ(landed, c.landings);
        EXPECT_EQ(Coins(), start + c.gems * (c.multiple - 1));
        // The bonus, once paid, reaches the device: a power cut cannot take it back.
        ASSERT_FALSE(recorder.powerSafeGroups.empty());
        // The last group written holds the coins alone, with no other value mixed into the save.
        EXPECT_EQ(recorder.powerSafeGroups.back(), (std::set<std::string>{"Coins"}));
        EXPECT_EQ(lastText, std::to_string(Coins())) << "the screen's own counter";
        ASSERT_TRUE(RunUntilNewRun(played));
        EXPECT_FALSE(SuccScreen::Instance) << "entering play destroys the screen";
    }
}

TEST_F(ResultScreens, ABonusOfTwentyFiveLandsTwoAtATimeAndEndsExactlyOnTheBonus) {
    PlayLevel(3);
    SuccScreen* screen = Pass(25, 2);
    CoinFly* fly = screen->coinFly.get();
    const int start = Coins();
    Tap(screen->BtnNext.get());
    ASSERT_TRUE(RunUntil([&] { return fly->co == 9; }, 3.0));
    // Nine shares of 25 / 10 = 2 make 18; the tenth brings the 7 that are left over.
    EXPECT_EQ(Coins(), start + 18);
    ASSERT_TRUE(RunUntil([&] { return fly->co == 10; }, 1.0));
    EXPECT_EQ(Coins(), start + 25);
}

TEST_F(ResultScreens, AFlightOfTenCoinsPaysItsAmountInSharesAndEndsAFifthOfASecondAfterTheLast) {
    struct Case {
        int32_t amount;
        std::vector<int32_t> shares;
    };
    // Whatever the rounding, the shares add up to the amount and the last coin carries the rest.
    // For 5 the plain share would be 0, so the first four coins bring 1 each, five bring nothing
    // and the last brings the fifth. An amount of 0 gives an empty list and not ten zeros.
    const Case cases[] = {
        {300, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30}},
        {5, {1, 1, 1, 1, 0, 0, 0, 0, 0, 1}},
        {25, {2, 2, 2, 2, 2, 2, 2, 2, 2, 7}},
        {1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CoinFly::Shares(c.amount, 10), c.shares) << c.amount;

    // The free coin reward's flight: an effect of its own, no success screen attached.
    StartMain();
    // The screen prefab is made just for the flight inside it; no run has ended, so nothing but
    // FlyCoin can change the coins here.
    engine::GameObject* made = engine::Instantiate("SuccScreen", ui()->Popup.get());
    CoinFly* fly = made->GetComponent<SuccScreen>()->coinFly.get();
    fly->gameObject->SetActive(true);
    Step(1);
    int ends = 0;
    // Subscribed before the flight starts. The counter ends the loop below.
    fly->onCoinFlyEnd.Add([&] { ++ends; });
    const int start = Coins();
    testing_support::PrefsRecorder recorder(prefs());
    fly->FlyCoin(300);
    // The pop of the "CoinFly" animation, then the launch; the tenth coin lands 0.75 s later.
    ASSERT_TRUE(RunUntil([&] { return fly->CoinsInFlight() == 10; }, 1.0));
    std::vector<int> landed;
    int frames = 0;
    while (ends == 0 && frames < 120) {
        Step(1);
        ++frames;
        // Compares the coins with 30 for each landing noted so far. After a correct landing the
        // two agree again and nothing is added; a wrong share would keep them apart and add an
        // entry in every later frame, which spoils the list.
        if (Coins() != start + static_cast<int>(landed.size()) * 30) landed.push_back(Coins() - start);
    }
    EXPECT_EQ(landed, (std::vector<int>{30, 60, 90, 120, 150, 180, 210, 240, 270, 300}));
    // The last share completes the grant, and reaches the device.
    ASSERT_EQ(recorder.powerSafeGroups.size(), 1u);
    EXPECT_EQ(recorder.powerSafeGroups[0], (std::set<std::string>{"Coins"}));
    // 0.75 s to the last landing and 0.1 s to the end: 51 frames at 60 a second, give or take the
    // frame the launch fell in.
    EXPECT_NEAR(frames, 51, 1);
    EXPECT_EQ(Played("coin_reward_open"), 1);
}

// Each case plays a different level, so a booking left by an earlier case cannot pass for this
// one's.
TEST_F(ResultScreens, TheWayToTheNextLevelShowsAnInterstitialOnlyWhereTheAdLayerAllowsIt) {
    struct Case {
        const char* what;
        int32_t level;
        Viewer viewer;
        bool asked;   // an interstitial was asked for
        bool booked;  // ... and booked as played for the level
    };
    // The shipped rule: from level 3 on, 15 s after the last one (or the start).
    const Case cases[] = {
        {"below the start level", 2, Viewer::Watches, false, false},
        {"allowed and watched", 5, Viewer::Watches, true, true},
        {"allowed and closed at once", 6, Viewer::ClosesEarly, true, true},
        {"allowed but the ad cannot be shown", 7, Viewer::CannotBeShown, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetViewer("interstitial", c.viewer);
        PlayLevel(c.level);
        // 16 s clear the 15 s interval, so time is never the reason an ad is withheld; the first
        // case is refused for its level alone.
        StepSeconds(16.0);
        const ::Level* played = level();
        // No gems means no coin flight between the tap and the decision about the ad.
        SuccScreen* screen = Pass(0, 1);
        // The ad and event counters run on through the cases, so the checks below use the
        // difference from here.
        const uint64_t shownBefore = AdsShown();
        const int booked = EventCount("Complete:ReplayPage:carry:" + std::to_string(c.level));
        Tap(screen->BtnNext.get());
        ASSERT_TRUE(RunUntilNewRun(played, 15.0));
        // An ad that cannot be shown still counts as 1 here; the booking checked next is what
        // tells it from one that was played.
        EXPECT_EQ(AdsShown() - shownBefore, c.asked ? 1u : 0u);
        // Compares two truth values: the last booked level is this one exactly when a booking is
        // expected.
        EXPECT_EQ(Ads::Instance->LastInterstitialLevel() == c.level, c.booked);
        EXPECT_EQ(EventCount("Complete:ReplayPage:carry:" + std::to_string(c.level)) - booked,
                  c.booked ? 1 : 0);
        EXPECT_EQ(gp()->CurrentLevel, c.level + 1) << "the next level in every case";
    }
}

TEST_F(ResultScreens, TheFailureScreenRevivesSkipsOrReplaysAndNeverKeepsThePlayer) {
    enum class Then { Revived, SameLevel, NextLevel };
    struct Case {
        const char* button;
        bool watched;
        Then then;
    };
    // The level is carried from case to case: 4 after the revive and the first unwatched video, 5
    // after the watched skip, and still 5 after the last two.
    const Case cases[] = {
        {"BtnRevive", true, Then::Revived},    {"BtnRevive", false, Then::SameLevel},
        {"BtnSkip", true, Then::NextLevel},    {"BtnSkip", false, Then::SameLevel},
        {"BtnNoThank", true, Then::SameLevel},
    };
    PlayLevel(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.watched ? ", watched" : ", closed early"));
        // Both videos are waited for in every case, as an earlier case may have used one up.
        WaitForVideo(AdPlacement::Revive);
        WaitForVideo(AdPlacement::SkipReward);
        SetViewer("rewarded", c.watched ? Viewer::Watches : Viewer::ClosesEarly);
        const int32_t before = gp()->CurrentLevel;
        const ::Level* played = level();
        FailScreen* screen = Fail();
        ASSERT_NE(screen, nullptr);
        Tap(Find(screen, c.button));
        // A video takes 2 s; no thanks replays at once.
        ASSERT_TRUE(RunUntil([&] { return gp()->GameState == GameState::Gaming; }, 5.0));
        // One more frame lets the screen's destruction take effect before it is looked for.
        Step(1);
        EXPECT_FALSE(FailScreen::Instance);
        switch (c.then) {
            case Then::Revived:
                EXPECT_EQ(level(), played) << "a revive goes on with the level as it stood";
                EXPECT_EQ(gp()->CurrentLevel, before);
                EXPECT_EQ(EventCount("Fail:revival_get:rewardVideo:people"), 1);
                // A revived run is still the old level, so it is restarted to give the next case a
                // fresh one.
                gp()->Restart();
                Step(3);
                break;
            case Then::SameLevel:
                EXPECT_NE(level(), played);
                EXPECT_EQ(gp()->CurrentLevel, before);
                break;
            case Then::NextLevel:
                EXPECT_NE(level(), played);
                EXPECT_EQ(gp()->CurrentLevel, before + 1);
                break;
        }
        // The stored level number has to agree with the level in play whichever way was taken.
        EXPECT_EQ(GGame::Game::User().LevelNum(), gp()->CurrentLevel);
    }
}

// Three entries into level 3 are expected, the first start and two replays, but one "people" event
// for the start and one for the retry. The two retry clicks are both counted under "times".
TEST_F(ResultScreens, NoThanksOnTheNewestLevelCountsEveryRetryButThePlayerOnce) {
    PlayLevel(3);
    for (int i = 0; i < 2; ++i) {
        Tap(Find(Fail(), "BtnNoThank"));
        Step(3);
    }
    EXPECT_EQ(EventCount("Start:game:people:3"), 1) << "replays are no first start";
    EXPECT_EQ(EventCount("Start:game:level:3"), 3);
    EXPECT_EQ(EventCount("Fail:click_retry:times:3"), 2);
    EXPECT_EQ(EventCount("Fail:click_retry:people:3"), 1);
    EXPECT_EQ(GGame::Game::User().LevelRetryNew.Value(), 3);
    EXPECT_EQ(Played("Button_01"), 2);
}

TEST_F(ResultScreens, TheCompletionBannerShowsTheRunLevelAndMovesOnWhenItsAnimationEnds) {
    PlayLevel(5);
    const ::Level* played = level();
    ui()->ShowCompleteScreen();
    Step(2);
    CompleteScreen* screen = engine::FindObjectOfType<CompleteScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->LevelText->text, "LEVEL 4") << "the HUD's name of level 5";
    // The banner has to outlast this second and be gone within the next, which brackets its
    // animation without fixing its exact length.
    StepSeconds(1.0);
    EXPECT_EQ(level(), played) << "the banner is still up";
    ASSERT_TRUE(RunUntilNewRun(played, 1.0));
    EXPECT_EQ(engine::FindObjectOfType<CompleteScreen>(), nullptr);
}

TEST_F(ResultScreens, ThePraiseFollowsHowTheRunEnded) {
    struct Case {
        int matched;  // glass figures passed matched
        bool skipped;
        const char* praise;
    };
    const Case cases[] = {
        {10, false, "EXCELLENT!"}, {7, false, "GREAT!"}, {3, false, "GOOD!"},
        {0, false, "CLEARED"},  // held still: the bonus ends at the first glass figure
        {0, true, "SKIPPED"},
    };
    PlayLevel(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.praise);
        const ::Level* played = level();
        // The praise is chosen from this count and the skip flag, so both are set before the run
        // ends. With no figure matched, the flag alone separates "CLEARED" from "SKIPPED".
        level()->stimulate->idx = c.matched;
        gp()->IsSkipping = c.skipped;
        // No gems, so whatever the multiplier the bonus is 0 and the tap leads straight on.
        SuccScreen* screen = Pass(0, c.matched + 2);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->Title->text, c.praise);
        Tap(screen->BtnNext.get());
        ASSERT_TRUE(RunUntilNewRun(played, 1.0));
        // Moving on has raised the level number to 4; it is put back so that every case is played
        // on level 3.
        GGame::Game::User().SetLevelNum(3);
        gp()->Restart();
        Step(3);
    }
}

// A second tap while the first one's video is on its way, on the same button or another: the way
// on is taken once.
TEST_F(ResultScreens, TheFailureScreensWayOnIsTakenOnceHoweverOftenItIsTapped) {
    struct Case {
        const char* first;
        const char* second;
    };
    const Case cases[] = {{"BtnRevive", "BtnRevive"},
                          {"BtnSkip", "BtnSkip"},
                          {"BtnRevive", "BtnNoThank"},
                          {"BtnSkip", "BtnRevive"}};
    PlayLevel(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ", then " + c.second);
        WaitForVideo(AdPlacement::Revive);
        WaitForVideo(AdPlacement::SkipReward);
        // The run's level, or the next after a skip.
        auto entries = [] { return EventCount("Start:game:level:4") + EventCount("Start:game:level:5"); };
        // Starts of level 4 and level 5 are added together, so one sum serves both a skip and the
        // ways that stay on the level.
        const int starts = entries();
        const int32_t levelNum = GGame::Game::User().LevelNum();
        FailScreen* screen = Fail();
        ASSERT_NE(screen, nullptr);
        int builds = 0;
        const ::Level* seen = level();
        Tap(Find(screen, c.first));
        // The second tap proves something only while the screen is still up, hence a fatal check
        // before it.
        ASSERT_TRUE(FailScreen::Instance) << "a video is on its way";
        Tap(Find(screen, c.second));
        // Six seconds outlast the 2 s of a video, so a late answer to the second tap would still
        // be caught.
        for (int f = 0; f < 6 * 60; ++f) {
            Step(1);
            if (level() != seen) {
                ++builds;
                seen = level();
            }
        }
        // A revive keeps the level and gives 0 rebuilds, a skip or a replay gives 1; 2 would mean
        // that both taps were acted on.
        EXPECT_LE(builds, 1) << "the level is rebuilt at most once";
        EXPECT_EQ(gp()->GameState, GameState::Gaming);
        EXPECT_EQ(entries(), starts + 1) << "play is entered once";
        EXPECT_LE(GGame::Game::User().LevelNum(), levelNum + 1) << "a skip passes one level";
        // Back to level 4, so that the next case's starts fall on the two levels that are added up
        // above.
        GGame::Game::User().SetLevelNum(4);
        gp()->Restart();
        Step(3);
    }
}

// The reset is offered while a run can be reset: gone as soon as the run ends, back at the next.
TEST_F(ResultScreens, TheHudsResetIsShownOnlyWhereItWorks) {
    struct Case {
        bool won;
    };
    PlayLevel(4);
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        GameScreen* hud = ui()->GameScreen.get();
        ASSERT_TRUE(hud->BtnReset->gameObject->activeInHierarchy());
        c.won ? gp()->GameSuccess() : gp()->GameFail();
        // Checked with no frame stepped since the run ended: the button has to go at once, not
        // when the result screen arrives.
        EXPECT_FALSE(hud->BtnReset->gameObject->activeInHierarchy())
            << "a result is on its way: the button that would be ignored is not shown";
        ASSERT_TRUE(RunUntil([&] { return SuccScreen::Instance || FailScreen::Instance; }, 1.0));
        // Leaves the result screen by a restart, which has to bring the button back for the new
        // run.
        gp()->Restart();
        Step(3);
        ASSERT_TRUE(hud->BtnReset->gameObject->activeInHierarchy());
        const ::Level* played = level();
        Tap(hud->BtnReset->gameObject);
        EXPECT_NE(level(), played) << "shown, it resets";
        Step(3);
    }
}

TEST_F(ResultScreens, ARevivedRunStandsUpClearOfTheWallItHitAndGoesOnAtTheFirstPress) {
    PlayLevel(4);
    WaitForVideo(AdPlacement::Revive);
    // The walls' poses come from the level file, so the test knows the right answer for each wall
    // it plays.
    const LevelFile file = File();
    ASSERT_TRUE(PlayWall(0, file.walls[0].pose));
    // A wrong pose at the second wall.
    ASSERT_FALSE(PlayWall(1, file.walls[1].pose < 0.5f ? 1.f : 0.f));
    // The failure comes from the wall hit itself, not from a call to GameFail, so the figure
    // really has fallen before the revive.
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 2.0));
    Step(1);
    const ::Level* played = level();
    StepSeconds(2.0);  // the fallen body has frozen
    Tap(Find(FailScreen::Instance.get(), "BtnRevive"));
    ASSERT_TRUE(RunUntil([&] { return gp()->GameState == GameState::Gaming; }, 5.0));
    Step(2);
    ASSERT_EQ(level(), played) << "the run goes on, not a new one";
    // Counted from 0: the second wall, the one that was hit, is still the wall to pass.
    EXPECT_EQ(level()->idx, 1);
    EXPECT_EQ(figure()->playerState, PlayerState::Obstacl);
    EXPECT_TRUE(figure()->anim->enabled());
    EXPECT_EQ(figure()->root->transform->localPosition(), engine::Vector3::zero()) << "stood up";
    // Kinematic bodies are not moved by forces or gravity, so the ragdoll cannot pull the figure
    // down again while the animator drives it.
    for (engine::Rigidbody* rb : figure()->root->GetComponentsInChildren<engine::Rigidbody>(true))
        EXPECT_TRUE(rb->isKinematic);
    EXPECT_TRUE(gp()->playerShadow->gameObject->activeSelf());
    // The shadow hangs from the wall it is meant for, so after the revive it has to belong to the
    // second wall, not to the first or the third.
    EXPECT_TRUE(gp()->playerShadow->transform->IsChildOf(level()->Props[1].get()));
    // Without this room the figure would stand up right at the wall that felled it. The 0.01
    // allows for rounding.
    EXPECT_GE(WallDistance(1), level()->PropGap - 0.01f) << "as far ahead as a run's first wall";
    EXPECT_TRUE(ui()->GameScreen->guide1->activeSelf());
    EXPECT_FALSE(gp()->gamestart);
    // The distance is sampled before a second of waiting, and it must not have changed afterwards.
    const float waiting = WallDistance(1);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(WallDistance(1), waiting) << "the walls wait for the first press";
    ASSERT_TRUE(PlayWall(1, file.walls[1].pose)) << "the first press starts the run again";
    EXPECT_TRUE(PlayWall(2, file.walls[2].pose));
}

// Every screen names a level as the HUD does; the first level, the tutorial, by that name.
TEST_F(ResultScreens, EveryScreenNamesALevelAsTheHudDoes) {
    struct Case {
        int32_t level;
        const char* hud;  // null: no label
        const char* title;
        const char* listed;
    };
    // A level is named by its number less one, as the first is the tutorial: level 11 is "LEVEL
    // 10", and just "10" in the level list. On level 1 the HUD and the success screen hide their
    // label, while the banner and the list say "TUTORIAL".
    const Case cases[] = {
        {1, nullptr, "TUTORIAL", "TUTORIAL"},
        {2, "LEVEL 1", "LEVEL 1", "1"},
        {11, "LEVEL 10", "LEVEL 10", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayLevel(c.level);
        engine::Text* label = ui()->GameScreen->LevelText.get();
        EXPECT_EQ(label->gameObject->activeSelf(), c.hud != nullptr);
        if (c.hud) {
            EXPECT_EQ(label->text, c.hud);
        }
        ui()->ShowCompleteScreen();
        Step(2);
        EXPECT_EQ(engine::FindObjectOfType<CompleteScreen>()->LevelText->text, c.title);
        // An item is looked for among inactive objects too, as the level list is not opened here;
        // Reset then gives it the level to name.
        LevelItem* item = engine::FindObjectOfType<LevelItem>(true);
        ASSERT_NE(item, nullptr);
        item->Reset(c.level);
        EXPECT_EQ(item->LevelText->text, c.listed);
        SuccScreen* screen = Pass(0, 0);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->LevelText->gameObject->activeSelf(), c.hud != nullptr);
        if (c.hud) {
            EXPECT_EQ(screen->LevelText->text, c.hud);
        }
        GGame::Game::User().SetLevelNum(c.level);
        gp()->Restart();
        Step(3);
    }
}

}  // namespace
