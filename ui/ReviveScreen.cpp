/*
 * Runs the revive countdown until Close, which the timer, the no-thanks button or a rewarded video
 * can reach and which acts once. Close only starts the closing animation; the outcome waits for
 * OnAnimClose, which restarts the level if m_isRetry is set and otherwise calls the subclass's
 * MoveOn. ReviveScreen then shows the completion screen, while ReviveScreen2 triggers the enemy,
 * waits and goes through the interstitial step before entering the next level. Both raise the
 * level through RaiseLevelNum.
 */
#include "ui/ReviveScreen.h"

#include <cmath>
#include <string>

#include "ads/Ads.h"
#include "analytics/GAWrapper.h"
#include "engine/tween/Ease.h"
#include "engine/ui/UITweens.h"
#include "game/GamePlay.h"
#include "model/Game.h"
#include "ui/GameScreen.h"
#include "ui/NextLevelInterstitial.h"
#include "ui/ScreenHelpers.h"
#include "ui/UIManager.h"

using screen_steps::RunLevel;
using screen_steps::Show;

namespace {

// The flow controller's level still names the failed one while these screens are up.
// Past the failed level: the newest level grows by one, or a level played again from the home
// screen's list ends its replay without moving the newest one.
void RaiseLevelNum() {
    if (GamePlay* gp = GamePlay::Instance.get()) {
        gp->PassLevel();
        return;
    }
    User& user = GGame::Game::User();
    user.SetLevelNum(user.LevelNum() + 1);
}

}  // namespace

void ReviveCountdown::Start() {
    for (const auto& ref : SubAnims)
        if (engine::Animator* a = ref.get()) a->SetEnabled(false);
    const int32_t level = RunLevel();
    GAWrapper* ga = GAWrapper::Instance.get();
    if (ga) ga->PE_ShowReviveScreen_Times(level);
    User& user = GGame::Game::User();
    // Only the last level reported is stored, so failing level 5 twice in a row reports Times
    // twice but People once.
    if (user.LevelFirstShowRevive.Value() != level) {
        user.LevelFirstShowRevive.SetValue(level);
        if (ga) ga->PE_ShowReviveScreen_People(level);
    }
    // The callbacks keep a Ref and look it up on each call, since the screen may be gone by the
    // time they run.
    engine::Ref<ReviveCountdown> self = this;
    if (engine::Image* bar = CountdownBar.get()) {
        bar->SetFillAmount(1.f);
        m_tweener = engine::TweenFillAmount(bar, 0.f, kCountdownSeconds)
                        .SetEase(engine::Ease::Linear)
                        .OnComplete([self] {
                            if (ReviveCountdown* s = self.get()) s->OnCountdownEnd();
                        });
        if (TicksAloud())
            m_tweener.OnUpdate([self] {
                if (ReviveCountdown* s = self.get()) s->UpdateCountdown();
            });
    }
    Show(BtnNoThank, false);
    Invoke("ShowNoThank", kNoThankAfter, [this] { ShowNoThank(); });
}

void ReviveCountdown::ShowNoThank() {
    Show(BtnNoThank, true);
}

void ReviveCountdown::OnCountdownEnd() {
    Close();
}

void ReviveCountdown::OnClickNoThank() {
    Close();
}

void ReviveCountdown::OnClickRetry() {
    if (m_isClose) return;
    // Stops the countdown so that it cannot run out and close the screen during the video; the
    // paths that bring no reward resume it.
    m_tweener.Pause();
    if (GAWrapper* ga = GAWrapper::Instance.get()) ga->PE_FailScreen_Retry(RunLevel());
    Ads* ads = Ads::Instance.get();
    if (!ads) {
        m_tweener.Play();
        return;
    }
    engine::Ref<ReviveCountdown> self = this;
    ads->ShowRewardedVideo(
        [self](bool isReqSucc, bool isRewarded, Advertiser) {
            ReviveCountdown* s = self.get();
            if (!s) return;
            if (isReqSucc && isRewarded) {
                // Set before Close so that OnAnimClose finds it when the closing animation ends
                // and takes the retry path.
                s->m_isRetry = true;
                s->Close();
                return;
            }
            // Resumed, not toggled: two taps before the first answer would otherwise leave it paused.
            s->m_tweener.Play();
        },
        AdPlacement::Retry);
}

void ReviveCountdown::Close() {
    if (m_isClose) return;
    m_isClose = true;
    engine::Animator* anim = Anim.get();
    // OnAnimOpen switched this animator off, so it has to be enabled again before it can play
    // "Close".
    if (anim) anim->SetEnabled(true);
    for (const auto& ref : SubAnims)
        if (engine::Animator* a = ref.get()) {
            a->SetEnabled(false);
            // An animator stopped partway can leave its element at an in-between scale, so each
            // one is put back to full size.
            a->transform->SetLocalScale(engine::Vector3::one());
        }
    if (anim) anim->Play("Close");
    OnClosing();
    Show(BtnNoThank, false);
}

void ReviveCountdown::OnAnimOpen() {
    // The screen's animator hands over to the elements' own, which Start kept off during the
    // opening.
    if (engine::Animator* anim = Anim.get()) anim->SetEnabled(false);
    for (const auto& ref : SubAnims)
        if (engine::Animator* a = ref.get()) a->SetEnabled(true);
}

void ReviveCountdown::OnAnimClose() {
    if (!m_isRetry) {
        MoveOn();
        return;
    }
    // The same level again, from its start.
    if (GamePlay* gp = GamePlay::Instance.get()) {
        gp->ResetGame(false);
        gp->EnterGameState();
    }
    if (UIManager* ui = UIManager::Instance.get())
        if (GameScreen* hud = ui->GameScreen.get()) hud->OnGameStart();
}

void ReviveScreen::MoveOn() {
    if (UIManager* ui = UIManager::Instance.get()) ui->ShowCompleteScreen();
    RaiseLevelNum();
}

void ReviveScreen2::UpdateCountdown() {
    engine::Text* text = CountdownText.get();
    engine::Image* bar = CountdownBar.get();
    if (!text || !bar) return;
    // Rounds up to whole seconds: with 0.45 of the bar left, 3.6 shows as 4, and 0 appears only
    // once the bar is empty.
    text->text = std::to_string(static_cast<int>(std::ceil(bar->fillAmount() * kCountdownSeconds)));
}

void ReviveScreen2::OnClosing() {
    Show(TouchMask, true);
}

void ReviveScreen2::MoveOn() {
    if (engine::Animator* enemy = EnemyAni.get()) enemy->SetTrigger("Fire");
    Invoke("OnEnemyShootEnd", EnemyFireDura, [this] { OnEnemyShootEnd(); });
}

void ReviveScreen2::OnEnemyShootEnd() {
    engine::Ref<ReviveScreen2> self = this;
    ShowInterstitialThenNextLevel([self] {
        if (ReviveScreen2* s = self.get()) s->NextLevel();
    });
}

void ReviveScreen2::NextLevel() {
    // Raised after the interstitial step but before the reset, so that play resumes at the new
    // level.
    RaiseLevelNum();
    if (GamePlay* gp = GamePlay::Instance.get()) {
        gp->ResetGame(false);
        gp->EnterGameState();
    }
}
