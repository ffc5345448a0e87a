#include "ui/SuccScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GamePlay.h"
#include "game/Level.h"
#include "game/Stimulate.h"
#include "model/Game.h"
#include "ui/CoinFly.h"
#include "ui/NextLevelInterstitial.h"
#include "ui/ScreenHelpers.h"
#include "ui/ScreenOffers.h"

using screen_steps::LevelTitle;
using screen_steps::Show;

void SuccScreen::Start() {
    num = GGame::Game::User().Coins.Value();
    GamePlay* gp = GamePlay::Instance.get();
    const int32_t level = gp ? gp->CurrentLevel : 1;
    if (engine::Text* t = LevelText.get()) {
        if (level == 1) {
            t->gameObject->SetActive(false);
        } else {
            t->text = LevelTitle(level);
            t->gameObject->SetActive(true);
        }
    }
    ::Level* run = gp ? gp->Level.get() : nullptr;
    const int32_t gems = run ? run->GemCount : 0;
    const int32_t multiple = run ? run->multiple : 0;
    if (engine::Text* t = Title.get()) {
        const Stimulate* stage = run ? run->stimulate.get() : nullptr;
        // The stage's index counts the glass figures passed matched (ten when all were).
        const int matched = stage ? std::clamp(stage->idx, 0, Stimulate::kGlassCount) : 0;
        t->text = PraiseFor(matched, stage != nullptr, gp && gp->IsSkipping);
    }
    Gemcount = gems * multiple;
    // A skip before the last wall leaves the multiplier at 0: no bonus, and none below zero shown.
    if (engine::Text* t = GemNumber.get()) t->text = "+" + std::to_string(std::max(0, Gemcount - gems));
    if (CoinFly* fly = coinFly.get()) {
        fly->num = gems * (multiple - 1);
        fly->num2 = num;
    }
    counNum = gems;
}

const char* SuccScreen::PraiseFor(int matched, bool hasBonus, bool skipped) {
    if (skipped) return "SKIPPED";
    if (!hasBonus) return "WELL DONE!";
    if (matched >= Stimulate::kGlassCount) return "EXCELLENT!";
    if (matched >= 6) return "GREAT!";
    if (matched >= 3) return "GOOD!";
    return "CLEARED";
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
    {
        // The level's bonus, granted: a power cut must not take it back.
        engine::PrefsChangeGroup grant(engine::PlayerPrefs::Store(), engine::PrefsCommit::PowerSafe);
        IntAttrValue& coins = GGame::Game::User().Coins;
        coins.SetValue(coins.Within(static_cast<int64_t>(num) + Gemcount - counNum));
    }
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
