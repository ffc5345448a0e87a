// The screen manager: the layers, the show operations that never make a second screen, the combo
// widgets and the HUD's guide and bar.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/InputSystem.h"
#include "tests/game/GameFixture.h"
#include "ui/CoinReward.h"
#include "ui/EncourageWord.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/MainScreen.h"
#include "ui/Number.h"
#include "ui/PausedScreen.h"
#include "ui/SettingScreen.h"
#include "ui/ShopPage.h"
#include "ui/ShopScreen.h"
#include "ui/SuccScreen.h"
#include "ui/TouchPad.h"

using testing_support::GameFixture;

// Drives the running game through its show operations and key presses, steps frames, and then
// reads layer child counts, active flags, static screen handles and game time. Nearly every test
// first calls StartMain, and steps frames after a change, because screens open, close and react to
// keys as frames run. Two layers matter throughout: a restart empties Popup, while screens on Top
// stay until something destroys them. Tests that loop over cases start the game once, so each case
// has to leave the state the next one expects.
class ScreenManager : public GameFixture {
protected:
    // Press and release are queued together; callers step a few frames before they look at the
    // effect.
    static void PressBack() {
        engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
        engine::PointerDevice::PushKey(engine::KeyCode::Escape, false);
    }
    // The topmost live screen of that class on the layer nothing empties.
    template <class T>
    T* OnTop() const {
        engine::RectTransform* top = ui()->Top.get();
        // Goes from the last child to the first, so the screen added last is found first. A screen
        // already marked for destruction can still be in the child list, so it is skipped; null
        // means no live one is left.
        for (int i = top->childCount(); i-- > 0;)
            if (auto* s = top->GetChild(i)->gameObject->GetComponent<T>(); s && !s->IsDestroying()) return s;
        return nullptr;
    }
};

TEST_F(ScreenManager, ShowOperationsMakeOneLiveScreenOfAKindAndPlayEmptiesThePopupLayer) {
    StartMain();
    ui()->ShowFailUI();
    ui()->ShowFailUI();
    ui()->ShowSuccScreen();
    ui()->ShowSuccScreen();
    ui()->ShowPausedScreen();
    ui()->ShowPausedScreen();
    ui()->ShowCompleteScreen();
    ui()->ShowCompleteScreen();
    Step(1);
    // 1 + 1 + 1 + 2 = 5: a repeated failure, success or pause call adds nothing, while each
    // completion call adds its own screen.
    EXPECT_EQ(ui()->Popup->childCount(), 5)
        << "one failure, success and pause screen, two completion screens";
    EXPECT_FALSE(ui()->GameScreen->gameObject->activeSelf());
    ui()->ShowSettingScreen();
    ui()->ShowSettingScreen();
    Step(1);
    // This count is the baseline for the same check after the restart below.
    EXPECT_EQ(ui()->Top->childCount(), 2);

    gp()->Restart();
    Step(1);
    EXPECT_EQ(ui()->Popup->childCount(), 0);
    // The child count alone would not show a static handle that still reports a destroyed screen,
    // so the handles are checked too.
    EXPECT_FALSE(FailScreen::Instance);
    EXPECT_FALSE(SuccScreen::Instance);
    EXPECT_EQ(ui()->Top->childCount(), 2) << "nothing empties the top layer";
    EXPECT_TRUE(ui()->GameScreen->gameObject->activeSelf());
    EXPECT_FALSE(ui()->MainScreen->gameObject->activeSelf());
    EXPECT_FALSE(ui()->MainScreen->NeedClickToStart);

    gp()->EnterHallState();
    EXPECT_FALSE(ui()->GameScreen->gameObject->activeSelf());
    EXPECT_TRUE(ui()->MainScreen->gameObject->activeSelf());
    EXPECT_TRUE(ui()->TouchPad->gameObject->activeSelf());
    // The touch pad was seen active just before, so its being inactive afterwards comes from this
    // call.
    ui()->ShowResultUI();
    EXPECT_FALSE(ui()->TouchPad->gameObject->activeSelf());
}

TEST_F(ScreenManager, ComboStepsCountToSixAndFeverRepeats) {
    StartMain();
    for (int i = 1; i <= 7; ++i) {
        ui()->ShowComb();
        // Ends as the one-based position of the last active child, or -1 when none is active,
        // which fails the comparison below.
        int shown = -1;
        for (int c = 0; c < ui()->number->transform->childCount(); ++c)
            if (ui()->number->transform->GetChild(c)->gameObject->activeSelf()) shown = c + 1;
        // Calls 1 to 6 show numbers 1 to 6; the seventh gives min(7, 6) = 6, so both the number
        // and the stored count stay there.
        EXPECT_EQ(shown, std::min(i, 6));
        EXPECT_EQ(level()->CombCount, std::min(i, 6));
        const std::string& word = ui()->word->text->text;
        if (i >= 6) {
            EXPECT_EQ(word, "FEVER");
            EXPECT_EQ(figure()->playerState, PlayerState::invincible);
        } else {
            // The suffix is three characters because i is at most 5 here: the third call must end
            // in " X3".
            EXPECT_EQ(word.substr(word.size() - 3), " X" + std::to_string(i)) << word;
            // What precedes the suffix may be any entry of the word list, so the test does not
            // depend on which one is picked.
            EXPECT_NE(std::find(ui()->word->words.begin(), ui()->word->words.end(),
                                word.substr(0, word.size() - 3)),
                      ui()->word->words.end());
        }
        // The seventh comes while the sixth's number is still up; afterwards it hides after 1 s.
        Step(i == 6 ? 30 : 65);
    }
    // Calls six and seven each play the sound, so staying at the cap still counts as a new fever.
    EXPECT_EQ(Played("fever_04"), 2);
    EXPECT_FALSE(ui()->number->gameObject->activeSelf());
}

TEST_F(ScreenManager, TheGuideClosesAtTheFirstPressAndEachClearFillsATenthOfTheBar) {
    GGame::Game::User().SetLevelNum(2);
    StartMain();
    GameScreen* hud = ui()->GameScreen.get();
    EXPECT_TRUE(hud->guide1->activeSelf());
    // The label runs one below the stored number: with 2 set above, it reads LEVEL 1.
    EXPECT_EQ(hud->LevelText->text, "LEVEL 1");
    EXPECT_TRUE(hud->Process->transform->parent()->gameObject->activeSelf())
        << "the bar shows from level 2 on";
    // This pose serves as the first press: it closes the guide and also starts the level.
    PoseTo(0.5f);
    EXPECT_FALSE(hud->guide1->activeSelf());
    EXPECT_TRUE(gp()->gamestart);
    // Each clear adds 0.004 a frame for 25 frames; ten clears make exactly a full bar.
    for (int i = 0; i < 10; ++i) {
        hud->AddProcess();
        StepSeconds(0.3);
    }
    // Gives the last clear's fill time to finish before the exact comparison.
    StepSeconds(0.5);
    // The comparison is exact although 0.004 has no exact float value: 10 clears of 25 additions
    // must end at 1, not merely near it.
    EXPECT_EQ(hud->Process->fillAmount(), 1.f);
    // An eleventh clear must neither push the full bar past 1 nor start it over.
    hud->AddProcess();
    StepSeconds(0.3);
    EXPECT_EQ(hud->Process->fillAmount(), 1.f);
}

TEST_F(ScreenManager, BackKeyOpensThePauseScreenDuringALevelAndClosesIt) {
    StartMain();
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, false);
    Step(3);
    ASSERT_TRUE(PausedScreen::Instance);
    EXPECT_EQ(PausedScreen::Instance->transform->parent(), ui()->Popup.get());
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, false);
    Step(3);
    EXPECT_FALSE(PausedScreen::Instance);
    // Outside a level the key does nothing.
    gp()->GameState = GameState::Result;
    // The pause screen was seen closed just above, so a handle that is set after this press could
    // only come from the key.
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    Step(2);
    EXPECT_FALSE(PausedScreen::Instance);
}

TEST_F(ScreenManager, GameTimeStaysStillUntilTheLastScreenThatStopsItCloses) {
    struct Case {
        const char* what;
        bool settingsFirst, closeSettingsFirst;
    };
    const Case cases[] = {
        {"settings, then the pause screen; the settings close first", true, true},
        {"settings, then the pause screen; the pause screen closes first", true, false},
        {"the pause screen, then settings; the settings close first", false, true},
    };
    StartMain();
    PoseTo(0.5f);  // the walls are under way
    ASSERT_TRUE(gp()->gamestart);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.settingsFirst) ui()->ShowSettingScreen();
        ui()->ShowPausedScreen();
        if (!c.settingsFirst) ui()->ShowSettingScreen();
        Step(2);
        // Measured after the two frames that let both screens open, so movement before the stop
        // does not count.
        float wall = WallDistance(0);
        StepSeconds(0.5);
        EXPECT_EQ(WallDistance(0), wall);

        // Both are std::function because two lambdas have different types and could not be the two
        // branches of the conditional below. Each looks its screen up only when called, so it
        // finds the one opened in the current case.
        std::function<void()> closeSettings = [&] { engine::Destroy(OnTop<SettingScreen>()->gameObject); };
        std::function<void()> closePause = [&] { engine::Destroy(PausedScreen::Instance->gameObject); };
        (c.closeSettingsFirst ? closeSettings : closePause)();
        Step(1);
        // Taken again after the first close, so the check covers only the time when a single
        // screen is left.
        wall = WallDistance(0);
        StepSeconds(1.0);
        EXPECT_EQ(WallDistance(0), wall) << "the other screen is still up";
        (c.closeSettingsFirst ? closePause : closeSettings)();
        Step(1);
        StepSeconds(0.3);
        // Walls approach, so movement shows as a smaller distance. Both screens are closed by now,
        // which also leaves the game running for the next case.
        EXPECT_LT(WallDistance(0), wall) << "with both closed the walls come on again";
    }
}

TEST_F(ScreenManager, TheBackKeyActsOnTheTopmostScreenOnly) {
    struct Case {
        const char* what;
        std::function<void()> open;
        // Runs after the back key has been handled, and may press it again or step more frames
        // itself.
        std::function<void()> check;
    };
    const Case cases[] = {
        {"the shop over the level closes, and no pause screen opens under it",
         [&] { ui()->ShowShopScreen(); },
         [&] {
             EXPECT_FALSE(OnTop<ShopScreen>());
             EXPECT_FALSE(PausedScreen::Instance);
         }},
        {"the settings over the level close, and no pause screen opens under them",
         [&] { ui()->ShowSettingScreen(); },
         [&] {
             EXPECT_FALSE(OnTop<SettingScreen>());
             EXPECT_FALSE(PausedScreen::Instance);
             EXPECT_EQ(engine::Time::timeScale(), 1.f);
         }},
        {"the settings over the pause screen close, the pause screen stays",
         [&] {
             ui()->ShowPausedScreen();
             ui()->ShowSettingScreen();
         },
         [&] {
             EXPECT_FALSE(OnTop<SettingScreen>());
             EXPECT_TRUE(PausedScreen::Instance);
             // Closing the settings must not restart time while the pause screen still holds it at
             // 0.
             EXPECT_EQ(engine::Time::timeScale(), 0.f);
         }},
        {"nothing over the level: the pause screen opens", [] {},
         [&] { EXPECT_TRUE(PausedScreen::Instance); }},
        {"the level list on the home screen closes, and the home screen stays",
         [&] {
             gp()->EnterHallState();
             Step(1);
             ui()->MainScreen->OnClickLevels();
         },
         [&] {
             EXPECT_FALSE(ui()->MainScreen->LevelList->activeSelf());
             EXPECT_TRUE(ui()->MainScreen->gameObject->activeInHierarchy());
             // A second press, now that the list is closed, tests the home screen with nothing
             // over it.
             PressBack();
             Step(3);
             EXPECT_TRUE(ui()->MainScreen->gameObject->activeInHierarchy())
                 << "the home screen alone: nothing";
             EXPECT_FALSE(PausedScreen::Instance);
         }},
        {"the coin reward over everything takes the key as its no thanks", [&] { gp()->ShowCoinReward(); },
         [&] {
             CoinReward* reward = engine::FindObjectOfType<CoinReward>();
             // A failed ASSERT returns from this lambda only, so the loop's cleanup still runs.
             ASSERT_NE(reward, nullptr);
             EXPECT_TRUE(reward->TouchMask->activeSelf()) << "paying the free coins";
             EXPECT_FALSE(PausedScreen::Instance);
             // Waits for the reward to go away by itself, so it is gone before the next case opens
             // anything.
             ASSERT_TRUE(RunUntil([&] { return !engine::FindObjectOfType<CoinReward>(); }, 10.0));
         }},
    };
    StartMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        Step(3);
        PressBack();
        Step(3);
        c.check();
        // Back to a level waiting for its first press, with nothing over it.
        if (PausedScreen* open = PausedScreen::Instance.get()) engine::Destroy(open->gameObject);
        // Counting down keeps the remaining indices valid whether a destroyed child leaves the
        // list at once or later.
        for (int i = ui()->Top->childCount(); i-- > 0;) engine::Destroy(ui()->Top->GetChild(i)->gameObject);
        // Also brings the game back from the home screen, which one of the cases enters.
        gp()->Restart();
        Step(3);
    }
}
