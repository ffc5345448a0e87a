#include "ui/SuccScreen.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/Game.h"
#include "game/GamePlay.h"
#include "game/Level.h"
#include "ui/CoinFly.h"
#include "ui/NextLevelInterstitial.h"
#include "ui/ScreenHelpers.h"
#include "ui/ScreenOffers.h"

using screen_steps::Show;

void SuccScreen::Start() {
    num = GGame::Game::User().Coins.Value();
    GamePlay* gp = GamePlay::Instance.get();
    const int32_t level = gp ? gp->CurrentLevel : 1;
    if (engine::Text* t = LevelText.get()) {
        if (level == 1) {
            t->gameObject->SetActive(false);
        } else {
            t->text = "LEVEL " + std::to_string(level - 1);
            t->gameObject->SetActive(true);
        }
    }
    ::Level* run = gp ? gp->Level.get() : nullptr;
    const int32_t gems = run ? run->GemCount : 0;
    const int32_t multiple = run ? run->multiple : 0;
    Gemcount = gems * multiple;
    if (engine::Text* t = GemNumber.get()) t->text = "+" + std::to_string(Gemcount - gems);
    if (CoinFly* fly = coinFly.get()) {
        fly->num = gems * (multiple - 1);
        fly->num2 = num;
    }
    counNum = gems;
}

void SuccScreen::ClickNextLevel() {
    Show(BtnNext, false);
    Show(Reward, false);
    if (Gemcount - counNum <= 0) {
        NextInterLevel();
        return;
    }
    if (CoinFly* fly = coinFly.get()) {
        fly->succScreen = this;
        fly->gameObject->SetActive(true);
    } else {
        // Without the effect the bonus is still the player's.
        OnCoinFlyEndNext();
    }
}

void SuccScreen::OnCoinFlyEndNext() {
    GGame::Game::User().Coins.SetValue(Gemcount + num - counNum);
    Invoke("NextInterLevel", 0.2f, [this] { NextInterLevel(); });
}

void SuccScreen::NextInterLevel() {
    // The coin reward, where it is offered, leads on to the next level in place of this decision.
    if (ScreenOffers* offers = ScreenOffers::Instance.get(); offers && offers->OpenCoinReward()) return;
    // A screen gone by the time the ad closes was removed by an entry into play: the game has moved
    // on without it.
    engine::Ref<SuccScreen> self = this;
    ShowInterstitialThenNextLevel([self] {
        if (SuccScreen* screen = self.get()) screen->NextLevel();
    });
}

void SuccScreen::NextLevel() {
    if (GamePlay* gp = GamePlay::Instance.get()) {
        gp->ResetGame(false);
        gp->EnterGameState();
    }
}

void SuccScreen::CoinFlyEnd() {
    Show(TouchMask, false);
    NextLevel();
}
