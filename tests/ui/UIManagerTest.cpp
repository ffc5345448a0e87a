// The screen manager: the layers, the show operations that never make a second screen, the combo
// widgets and the HUD's guide and bar.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "tests/game/GameFixture.h"
#include "ui/EncourageWord.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/MainScreen.h"
#include "ui/Number.h"
#include "ui/PausedScreen.h"
#include "ui/SuccScreen.h"
#include "ui/TouchPad.h"

using testing_support::GameFixture;

// Starts a game through the fixture, makes show calls, restarts or key presses, and checks which
// screens exist and which are active. Pop-up and top screens are counted as children of their
// layers, while the HUD, the main screen and the touch pad stay in place and are judged by their
// active flag. Each test calls StartMain before it touches the screens, and steps frames before it
// reads child counts, fills or the effect of a key. The static Instance of a pop-up screen must go
// false once that screen is gone.
class ScreenManager : public GameFixture {};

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
    EXPECT_EQ(ui()->Popup->childCount(), 5)
        << "one failure, success and pause screen, two completion screens";
    // The show calls above have left the HUD hidden, so the check after Restart proves that play
    // brings it back.
    EXPECT_FALSE(ui()->GameScreen->gameObject->activeSelf());
    ui()->ShowSettingScreen();
    ui()->ShowSettingScreen();
    Step(1);
    EXPECT_EQ(ui()->Top->childCount(), 2);

    gp()->Restart();
    Step(1);
    EXPECT_EQ(ui()->Popup->childCount(), 0);
    EXPECT_FALSE(FailScreen::Instance);
    EXPECT_FALSE(SuccScreen::Instance);
    EXPECT_EQ(ui()->Top->childCount(), 2) << "nothing empties the top layer";
    EXPECT_TRUE(ui()->GameScreen->gameObject->activeSelf());
    EXPECT_FALSE(ui()->MainScreen->gameObject->activeSelf());
    EXPECT_FALSE(ui()->MainScreen->NeedClickToStart);

    // No frame is stepped from here on, so the hall and result switches must take effect within
    // the calls themselves.
    gp()->EnterHallState();
    EXPECT_FALSE(ui()->GameScreen->gameObject->activeSelf());
    EXPECT_TRUE(ui()->MainScreen->gameObject->activeSelf());
    EXPECT_TRUE(ui()->TouchPad->gameObject->activeSelf());
    ui()->ShowResultUI();
    EXPECT_FALSE(ui()->TouchPad->gameObject->activeSelf());
}

TEST_F(ScreenManager, ComboStepsCountToSixAndFeverRepeats) {
    StartMain();
    for (int i = 1; i <= 7; ++i) {
        ui()->ShowComb();
        // The number's children stand for the steps in order, so the active child at index 2 means
        // step 3; -1 stays when none is active and fails the check.
        int shown = -1;
        for (int c = 0; c < ui()->number->transform->childCount(); ++c)
            if (ui()->number->transform->GetChild(c)->gameObject->activeSelf()) shown = c + 1;
        EXPECT_EQ(shown, std::min(i, 6));
        EXPECT_EQ(level()->CombCount, std::min(i, 6));
        const std::string& word = ui()->word->text->text;
        if (i >= 6) {
            EXPECT_EQ(word, "FEVER");
            EXPECT_EQ(figure()->playerState, PlayerState::invincible);
        } else {
            // The suffix is a space, an X and one digit, which holds because i is at most 5 here;
            // at i = 3 the word ends in " X3" and what precedes it must be in the word list.
            EXPECT_EQ(word.substr(word.size() - 3), " X" + std::to_string(i)) << word;
            EXPECT_NE(std::find(ui()->word->words.begin(), ui()->word->words.end(),
                                word.substr(0, word.size() - 3)),
                      ui()->word->words.end());
        }
        // The seventh comes while the sixth's number is still up; afterwards it hides after 1 s.
        Step(i == 6 ? 30 : 65);
    }
    // Calls six and seven both count as fever, so the sound plays twice although CombCount stays
    // at 6.
    EXPECT_EQ(Played("fever_04"), 2);
    EXPECT_FALSE(ui()->number->gameObject->activeSelf());
}

TEST_F(ScreenManager, TheGuideClosesAtTheFirstPressAndEachClearFillsATenthOfTheBar) {
    // Set before StartMain so that the HUD comes up with it; the label then reads one less than
    // the stored number.
    GGame::Game::User().SetLevelNum(2);
    StartMain();
    GameScreen* hud = ui()->GameScreen.get();
    EXPECT_TRUE(hud->guide1->activeSelf());
    EXPECT_EQ(hud->LevelText->text, "LEVEL 1");
    EXPECT_TRUE(hud->Process->transform->parent()->gameObject->activeSelf())
        << "the bar shows from level 2 on";
    PoseTo(0.5f);
    EXPECT_FALSE(hud->guide1->activeSelf());
    EXPECT_TRUE(gp()->gamestart);
    // Each clear adds 0.004 a frame for 25 frames; ten clears make exactly a full bar.
    for (int i = 0; i < 10; ++i) {
        // At 60 frames a second 0.3 s is 18 frames, fewer than the 25 a fill takes, so the next
        // clear arrives while the last is still filling and must not cut it short.
        hud->AddProcess();
        StepSeconds(0.3);
    }
    StepSeconds(0.5);
    EXPECT_EQ(hud->Process->fillAmount(), 1.f);
    // An eleventh clear on a full bar must leave it at exactly 1.
    hud->AddProcess();
    StepSeconds(0.3);
    EXPECT_EQ(hud->Process->fillAmount(), 1.f);
}

TEST_F(ScreenManager, BackKeyOpensThePauseScreenDuringALevelAndClosesIt) {
    StartMain();
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, false);
    Step(3);
    // Stops the test here when no screen opened, since the next line dereferences Instance.
    ASSERT_TRUE(PausedScreen::Instance);
    EXPECT_EQ(PausedScreen::Instance->transform->parent(), ui()->Popup.get());
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, false);
    Step(3);
    EXPECT_FALSE(PausedScreen::Instance);
    // Outside a level the key does nothing.
    gp()->GameState = GameState::Result;
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    Step(2);
    EXPECT_FALSE(PausedScreen::Instance);
}
