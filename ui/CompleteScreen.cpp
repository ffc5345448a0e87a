/*
 * Shows the run's level, then leaves for the next one through the interstitial decision once its
 * animation ends.
 */
#include "ui/CompleteScreen.h"

#include <string>

#include "game/GamePlay.h"
#include "ui/NextLevelInterstitial.h"
#include "ui/ScreenHelpers.h"

void CompleteScreen::Start() {
    GamePlay* gp = GamePlay::Instance.get();
    if (engine::Text* t = LevelText.get()) t->text = screen_steps::LevelTitle(gp ? gp->CurrentLevel : 1);
}

void CompleteScreen::OnAnimFinish() {
    Dismiss();
}

void CompleteScreen::Dismiss() {
    engine::Ref<CompleteScreen> self = this;
    // NextLevel is passed on as the continuation, and does nothing if the screen is gone by then.
    ShowInterstitialThenNextLevel([self] {
        if (CompleteScreen* screen = self.get()) screen->NextLevel();
    });
}

void CompleteScreen::NextLevel() {
    if (GamePlay* gp = GamePlay::Instance.get()) gp->NextLevel();
}
