/*
 * Turns the player's choice after a failure into a revive, a skipped level or a replay. The three
 * buttons and the end of the countdown first claim the way on through TakeTheWayOn, so just one of
 * them takes effect. The video callbacks work on the GamePlay instance and not on this screen, so
 * they do not need it to exist still.
 */
#include "ui/FailScreen.h"

#include "ads/Ads.h"
#include "analytics/GAWrapper.h"
#include "game/GamePlay.h"
#include "model/Game.h"
#include "services/AudioManager.h"
#include "ui/ScreenHelpers.h"

using screen_steps::ButtonSound;
using screen_steps::RunLevel;

namespace {

void RestartRun() {
    if (GamePlay* gp = GamePlay::Instance.get()) gp->Restart();
}

}  // namespace

bool FailScreen::TakeTheWayOn() {
    if (m_wayTaken) return false;
    m_wayTaken = true;
    return true;
}

void FailScreen::OnClickVideoRevive() {
    if (!TakeTheWayOn()) return;
    ButtonSound();
    m_break = true;
    m_seq.Kill(false);
    // Read at the tap, so the click and the later revive are reported for the same level.
    const int32_t level = RunLevel();
    if (GAWrapper* ga = GAWrapper::Instance.get()) ga->PE_VideoReviveClick(true, level);
    Ads* ads = Ads::Instance.get();
    if (!ads) {
        // Without ads no callback would come, so the level restarts at once.
        RestartRun();
        return;
    }
    ads->ShowRewardedVideo(
        [level](bool isReqSucc, bool isRewarded, Advertiser) {
            if (!isReqSucc || !isRewarded) {
                RestartRun();
                return;
            }
            if (GAWrapper* ga = GAWrapper::Instance.get()) {
                ga->PE_VideoRevive(level);
                ga->RE_VideRevive();
            }
            if (GamePlay* gp = GamePlay::Instance.get()) gp->Revive();
        },
        AdPlacement::Revive);
}

void FailScreen::OnClickSkip() {
    if (!TakeTheWayOn()) return;
    ButtonSound();
    if (GAWrapper* ga = GAWrapper::Instance.get()) ga->PE_FailScreen_Skip(RunLevel());
    Ads* ads = Ads::Instance.get();
    if (!ads) {
        RestartRun();
        return;
    }
    ads->ShowRewardedVideo(
        [](bool isReqSucc, bool isRewarded, Advertiser) {
            if (isReqSucc && isRewarded)
                if (GamePlay* gp = GamePlay::Instance.get()) gp->PassLevel();
            // Outside the condition on purpose: after PassLevel it starts the level passed to,
            // without a reward the same one.
            RestartRun();
        },
        AdPlacement::SkipReward);
}

void FailScreen::OnClickNoThanks() {
    if (!TakeTheWayOn()) return;
    ButtonSound();
    const int32_t level = RunLevel();
    GAWrapper* ga = GAWrapper::Instance.get();
    if (ga) ga->PE_FailScreen_Retry(level);
    User& user = GGame::Game::User();
    // Reports a player once per level, and only on the level they have reached: the first retry of
    // level 7 stores 7, and further retries of it find 7 and report nothing.
    if (level == user.LevelNum() && user.LevelRetryNew.Value() != level) {
        user.LevelRetryNew.SetValue(level);
        if (ga) ga->PE_FailScreen_RetryPeople(level);
    }
    m_break = true;
    m_seq.Kill(false);
    Restart(false);
}

void FailScreen::Restart(bool /*needAds*/) {
    if (GamePlay* gp = GamePlay::Instance.get()) {
        // Unlike RestartRun, this way also clears the score.
        gp->SetScore(0);
        gp->Restart();
    }
}

void FailScreen::ShowNoThank() {
    if (engine::GameObject* b = BtnNoThank.get()) b->SetActive(true);
}

void FailScreen::OnCountDownFinish() {
    // Claims the way on as a button does, so a tap after the countdown has no effect.
    if (!m_break && TakeTheWayOn()) Restart(false);
}
