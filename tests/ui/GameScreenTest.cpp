// The HUD's buttons, tapped through the UI event system, and the pause screen.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/MainScreen.h"
#include "ui/PausedScreen.h"
#include "ui/SettingScreen.h"
#include "ui/ShopPage.h"
#include "ui/ShopScreen.h"
#include "ui/UIShopItem.h"

using namespace testing_support;

namespace {

// Drives a running level from its HUD and checks the state of play, the recorded events, sounds
// and ads, and which level object is current. Most buttons are found by name and tapped, so the
// press goes through the event system; a few handlers are called directly. A test sets the level
// number before StartMain where it matters, then steps frames so that the effects of a tap are in
// place before it looks. A rebuilt level is recognised by comparing the level pointer saved before
// the action with the one after it.
class Hud : public ScreensFixture {
protected:
    GameScreen* hud() { return ui()->GameScreen.get(); }
    engine::GameObject* Button(std::string_view name) { return Find(hud(), name); }
};

TEST_F(Hud, ResetRebuildsTheLevelAndFromLevelFourOnOffersAnInterstitialWithoutWaitingForIt) {
    struct Case {
        int32_t level;
        bool asked;
    };
    // Both levels are past the interstitial rule's start level and its 15 s.
    const Case cases[] = {{3, false}, {4, true}};
    // Both cases share one game: the first starts it, the second goes on in it with a new level
    // number. Counts that run on are therefore compared with values taken just before the tap.
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GGame::Game::User().SetLevelNum(c.level);
        if (!gp()) StartMain();
        gp()->Restart();
        Step(3);
        StepSeconds(16.0);
        // The rule allows an ad at both levels by now, so level 3 going without one comes from the
        // reset itself, not from the start level or the wait.
        ASSERT_TRUE(Ads::Instance->CanPlayInterstitial(c.level));
        PoseTo(0.5f);  // the run is under way
        // Compared by address alone after the tap, since the reset replaces the level it points
        // to.
        const ::Level* played = level();
        const uint64_t shown = AdsShown();
        const int32_t resets = gp()->ResetCount;
        Tap(Button("BtnReset"));
        EXPECT_NE(level(), played) << "rebuilt at once, whatever the ad does";
        EXPECT_EQ(gp()->GameState, GameState::Gaming);
        EXPECT_FALSE(gp()->gamestart);
        EXPECT_TRUE(hud()->guide1->activeSelf()) << "waiting for the first press again";
        EXPECT_EQ(gp()->ResetCount, resets + 1);
        // The level number is part of the event's name, so each case counts from zero without a
        // value saved beforehand.
        EXPECT_EQ(EventCount("Complete:continuePage:replay:" + std::to_string(c.level)), 1);
        StepSeconds(3.0);
        EXPECT_EQ(AdsShown() - shown, c.asked ? 1u : 0u);
        EXPECT_EQ(Ads::Instance->LastInterstitialLevel() == c.level, c.asked) << "booked once it was watched";
    }
}

TEST_F(Hud, ResetCountsEveryTapInPlayAndInTheHallButNoneOnceTheRunHasEnded) {
    StartMain();
    Tap(Button("BtnReset"));
    Step(3);
    gp()->EnterHallState();
    hud()->OnClickReset();
    EXPECT_EQ(gp()->ResetCount, 2);
    // A restart from code is no tap: the count checked further down is still 2 after it.
    gp()->Restart();
    Step(3);

    const ::Level* played = level();
    gp()->GameFail();
    Tap(Button("BtnReset"));  // the HUD is still up for a moment while the fall begins
    EXPECT_EQ(gp()->ResetCount, 2);
    EXPECT_EQ(level(), played);
    // The failure screen still comes, so the ignored tap has not broken off the fall.
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 1.0));
}

TEST_F(Hud, TheFirstLevelHasNoProgressBarAlsoWhenChosenAgainFromTheLevelList) {
    struct Case {
        int32_t chosen;
        bool bar;
    };
    GGame::Game::User().SetLevelNum(3);
    StartMain();
    // The bar is shown and hidden through the parent of Process, so that object is the one to
    // watch.
    engine::GameObject* bar = hud()->Process->transform->parent()->gameObject;
    ASSERT_TRUE(bar->activeSelf());
    // Level 1 is reached once from level 3 and once from level 2, both of which have the bar, so
    // it has to be hidden and brought back each time. The newest level is 3, so none of the
    // choices is locked.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE(c.chosen);
        gp()->EnterHallState();
        ui()->MainScreen->OnClickLevel(c.chosen);
        Step(3);
        ASSERT_EQ(gp()->CurrentLevel, c.chosen);
        EXPECT_EQ(bar->activeSelf(), c.bar);
    }
}

TEST_F(Hud, SettingsAndShopOpenOnTheTopLayerAndTheirCloseButtonsTakeThemAway) {
    StartMain();
    Tap(Button("BtnSetting"));
    Step(1);
    SettingScreen* settings = engine::FindObjectOfType<SettingScreen>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->transform->parent(), ui()->Top.get());
    Tap(FindDeep(settings, "BtnClose"));
    Step(1);
    EXPECT_EQ(engine::FindObjectOfType<SettingScreen>(), nullptr);

    Tap(Button("BtnSkin"));
    Step(1);
    ShopScreen* shop = engine::FindObjectOfType<ShopScreen>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->transform->parent(), ui()->Top.get());
    EXPECT_EQ(EventCount("homepage:shop"), 1);
    EXPECT_EQ(EventCount("Start:shop_click:1"), 1);
    Tap(FindDeep(shop, "BtnClose"));
    Step(1);
    EXPECT_EQ(engine::FindObjectOfType<ShopScreen>(), nullptr);
    // Both screens were children of Top, so an empty layer means that closing removes them and
    // does not just hide them.
    EXPECT_EQ(ui()->Top->childCount(), 0);
    // Four taps but three clicks: opening the shop plays no such sound.
    EXPECT_EQ(Played("Button_01"), 3) << "the settings button, its close and the shop's close sound";
}

TEST_F(Hud, PressesOnTheInterfaceNeitherStartTheRunNorPoseTheFigure) {
    StartMain();
    const float pose = figure()->num;
    // The shop button: its press and release open the shop, and the level still waits.
    Tap(Button("BtnSkin"));
    ShopScreen* shop = engine::FindObjectOfType<ShopScreen>();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(gp()->gamestart);
    EXPECT_TRUE(hud()->guide1->activeSelf());
    // A card of the shop pressed and dragged sideways, as a finger that misses a swipe would.
    auto* card = static_cast<engine::RectTransform*>(shop->ShopItems[1]->transform);
    const engine::Vector2 at = card->worldRect().center();
    // Press, drag and release each get a frame of their own, so that the figure would have the
    // chance to react to any of the three.
    pointer.Press(at);
    Step(1);
    pointer.MoveTo(at.x + 150.f, at.y);
    Step(1);
    pointer.Release();
    Step(1);
    EXPECT_FLOAT_EQ(figure()->num, pose);
    EXPECT_FALSE(gp()->gamestart);
    Tap(FindDeep(shop, "BtnClose"));
    Step(1);

    // The play area still starts the run and poses the figure from the press on.
    PoseTo(0.8f);
    EXPECT_TRUE(gp()->gamestart);
    EXPECT_NEAR(figure()->num, 0.8f, 1e-4f);
}

TEST_F(Hud, ThePauseScreenHoldsGameTimeUntilAClickAnywhereOnIt) {
    StartMain();
    PoseTo(0.5f);
    ui()->ShowPausedScreen();
    Step(2);
    // Read after two frames of the pause, so the frames in which it sets in are not counted.
    const float z = level()->transform->position().z;
    const float time = engine::Time::time();
    StepSeconds(1.0);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(engine::Time::time(), time);
    EXPECT_EQ(level()->transform->position().z, z) << "the walls stand still";
    pointer.Tap(100.f, 100.f);
    Step(3);
    EXPECT_FALSE(PausedScreen::Instance);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    StepSeconds(0.5);
    // The walls come closer as z falls, so a smaller value means they move again.
    EXPECT_LT(level()->transform->position().z, z);
}

TEST_F(Hud, TheSkipHandlerRestartsTheNewestLevelForAWatchedVideoAndAlwaysBooksTheVideoLevel) {
    GGame::Game::User().SetLevelNum(6);
    StartMain();
    // Closed early comes first, while the level from the start is still in place; the watched
    // video then replaces it.
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        WaitForVideo(AdPlacement::SkipReward);
        SetViewer("rewarded", watched ? Viewer::Watches : Viewer::ClosesEarly);
        // Cleared in each round, or the 6 booked in the first would satisfy the check in the
        // second.
        Ads::Instance->LastRewardVideoLevel = 0;
        const ::Level* played = level();
        hud()->OnClickSkip();
        StepSeconds(3.0);
        EXPECT_EQ(Ads::Instance->LastRewardVideoLevel, 6);
        EXPECT_EQ(level() != played, watched);
        EXPECT_EQ(gp()->CurrentLevel, 6);
    }
}

}  // namespace
