/*
 * Polls for a ready skip video while a level is being played and turns a fully watched one into a
 * level success. Update throttles the check, UpdateSkipButton sets the visibility, and OnClickSkip
 * hides the button and requests the video with a callback that finishes the level.
 */
#include "ads/SkipButton.h"

#include "ads/Ads.h"
#include "analytics/GAWrapper.h"
#include "engine/core/Time.h"
#include "game/GamePlay.h"

void SkipButton::Update() {
    GamePlay* gp = GamePlay::Instance.get();
    if (!gp || gp->GameState != GameState::Gaming) return;
    const float now = engine::Time::time();
    // Both waits must have passed: after a tap at 10.0 the first check comes after 12.0, and later
    // ones more than 0.5 apart.
    if (now > m_lastClickSkipTime + 2.f && now > m_lastCheckVideoTime + 0.5f) {
        UpdateSkipButton();
        m_lastCheckVideoTime = now;
    }
}

void SkipButton::OnClickSkip() {
    m_lastClickSkipTime = engine::Time::time();
    Hide();
    Ads* ads = Ads::Instance.get();
    if (!ads) return;
    // The video may end after this button is gone: the callback reaches only the live singletons.
    ads->ShowRewardedVideo(
        [](bool isReqSucc, bool isRewarded, Advertiser) {
            if (!isReqSucc || !isRewarded) return;
            GamePlay* gp = GamePlay::Instance.get();
            if (!gp) return;
            const int32_t level = gp->CurrentLevel;
            if (Ads* live = Ads::Instance.get()) live->LastRewardVideoLevel = level;
            if (GAWrapper* ga = GAWrapper::Instance.get()) ga->PE_SkipClick(level);
            // Set before GameSuccess so that the flag is already true while the success is
            // handled.
            gp->IsSkipping = true;
            gp->GameSuccess();
        },
        AdPlacement::SkipReward);
}

void SkipButton::Hide() {
    if (engine::GameObject* b = Button.get()) b->SetActive(false);
}

void SkipButton::UpdateSkipButton() {
    if (!EnableSkip) return;
    engine::GameObject* b = Button.get();
    if (!b) return;
    GamePlay* gp = GamePlay::Instance.get();
    Ads* ads = Ads::Instance.get();
    const bool show =
        gp && ads && gp->CurrentLevel >= StartShowLevel && ads->IsRewardedVideoReady(AdPlacement::SkipReward);
    // Touches the object only when its state differs; a missing game or ads instance counts as not
    // to be shown.
    if (b->activeSelf() != show) b->SetActive(show);
}
