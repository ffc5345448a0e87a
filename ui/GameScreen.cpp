/*
 * Drives the display during a run: level title, progress bar, guides and the buttons for reset,
 * skip, shop, settings and hall. OnGameStart puts it in its starting state, and OnRevive does the
 * same but leaves the bar as it stood. CloseGuide lets play begin by setting gamestart, and
 * AddProcess advances the bar through the Fill routine. The button handlers pass the work to
 * GamePlay, Ads and UIManager and do nothing where the one they need is absent.
 */
#include "ui/GameScreen.h"

#include <string>

#include "ads/Ads.h"
#include "analytics/GAWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/GamePlay.h"
#include "services/AudioManager.h"
#include "ui/ScreenHelpers.h"
#include "ui/UIManager.h"

using screen_steps::ButtonSound;
using screen_steps::RunLevel;
using screen_steps::Show;

void GameScreen::Awake() {
    // Level 1 has no title, so this hides the text until a later level is set.
    SetLevel(1);
}

void GameScreen::SetLevel(int32_t lv) {
    engine::Text* text = LevelText.get();
    if (!text) return;
    if (lv == 1) {
        text->gameObject->SetActive(false);
        return;
    }
    text->text = screen_steps::LevelTitle(lv);
    text->gameObject->SetActive(true);
}

void GameScreen::OnGameStart() {
    Show(IdleScreen, true);
    ShowReset(true);
    ShowBonusGuide(false);
    // The bar's parent is what gets shown or hidden, so anything else under it goes along; without
    // a GamePlay it is shown.
    engine::Image* bar = Process.get();
    GamePlay* gp = GamePlay::Instance.get();
    // The first level has no bar, also when it is played again after later ones.
    if (bar && bar->transform->parent())
        bar->transform->parent()->gameObject->SetActive(!(gp && gp->CurrentLevel == 1));
    if (bar) bar->SetFillAmount(0.f);
    OpenGuide();
}

void GameScreen::OnRevive() {
    Show(IdleScreen, true);
    ShowReset(true);
    OpenGuide();
}

void GameScreen::ShowReset(bool on) {
    if (engine::Animator* reset = BtnReset.get()) reset->gameObject->SetActive(on);
}

void GameScreen::ShowBonusGuide(bool on) {
    Show(BonusGuide, on);
}

void GameScreen::OpenGuide() {
    Show(guide1, true);
    Show(guide2, true);
}

void GameScreen::CloseGuide() {
    Show(guide1, false);
    Show(guide2, false);
    if (GamePlay* gp = GamePlay::Instance.get()) gp->gamestart = true;
}

void GameScreen::AddProcess() {
    // A hidden HUD (a pass that came from a video while the walls still move) cannot run the fill,
    // and its bar starts empty at the next run anyway.
    if (!gameObject->activeInHierarchy()) return;
    engine::Image* bar = Process.get();
    // A full bar starts no further routine.
    if (bar && bar->fillAmount() < 1.f) StartCoroutine(Fill(this));
}

engine::Routine GameScreen::Fill(GameScreen* self) {
    // 25 steps of 0.004 add a tenth of the bar over at least 0.25 s, so ten calls fill it. Each
    // step adds to the present amount, so overlapping fills add up.
    for (int i = 0; i < 25; ++i) {
        if (engine::Image* bar = self->Process.get()) bar->SetFillAmount(bar->fillAmount() + 0.004f);
        co_await engine::WaitForSeconds(0.01f);
    }
}

void GameScreen::Hide() {
    gameObject->SetActive(false);
}

void GameScreen::OnClickReset() {
    GamePlay* gp = GamePlay::Instance.get();
    // Once the run has its result, the button does nothing.
    if (!gp || gp->GameState == GameState::Result) return;
    ButtonSound();
    engine::Log::Info("reset game");
    // Taken before the reset, so that the ad decision and the reports concern the run being given
    // up.
    const int32_t level = gp->CurrentLevel;
    // Interstitials on reset start at level 4. The reset below is not part of the callback, so it
    // happens with or without an ad.
    if (Ads* ads = Ads::Instance.get(); ads && level > 3 && ads->CanPlayInterstitial(level)) {
        ads->ShowInterstitial([](bool isReqSucc, bool, Advertiser) {
            if (!isReqSucc) return;
            Ads* live = Ads::Instance.get();
            if (live) live->PlayedInterstitialAds(RunLevel());
        });
    }
    if (GAWrapper* ga = GAWrapper::Instance.get()) {
        ga->PE_ResetClick(level);
        ga->PE_CompleteReplaypageTimes(level);
    }
    ++gp->ResetCount;
    gp->ResetGame(false);
    gp->EnterGameState();
    // Empties the bar, reopens the guides and makes the reset button active, which its click
    // animation below needs.
    OnGameStart();
    if (engine::Animator* reset = BtnReset.get()) reset->Play("Click", 0, 0.f);
}

void GameScreen::OnClickSkin() {
    if (UIManager* ui = UIManager::Instance.get()) ui->ShowShopScreen();
    if (GAWrapper* ga = GAWrapper::Instance.get()) {
        ga->DE_Shop();
        ga->PE_ClickShop(RunLevel());
    }
}

void GameScreen::OnClickSetting() {
    ButtonSound();
    if (UIManager* ui = UIManager::Instance.get()) ui->ShowSettingScreen();
}

void GameScreen::OnClickBack() {
    if (GamePlay* gp = GamePlay::Instance.get()) gp->EnterHallState();
}

void GameScreen::OnClickSkip() {
    ButtonSound();
    Ads* ads = Ads::Instance.get();
    if (!ads) return;
    ads->ShowRewardedVideo(
        [](bool isReqSucc, bool isRewarded, Advertiser) {
            if (Ads* live = Ads::Instance.get()) live->LastRewardVideoLevel = RunLevel();
            // Without a reward the current run simply goes on.
            if (!isReqSucc || !isRewarded) return;
            if (GamePlay* gp = GamePlay::Instance.get()) {
                gp->ReplayLevel = 0;
                gp->ResetGame(false);
                gp->EnterGameState();
            }
        },
        AdPlacement::SkipReward);
}

// Hides only the idle screen; the guides are closed separately by CloseGuide.
void GameScreen::OnStartGame() {
    Show(IdleScreen, false);
}

// Here the end of the countdown wins the level.
void GameScreen::OnCountDownFinished() {
    if (GamePlay* gp = GamePlay::Instance.get()) gp->GameSuccess();
}
