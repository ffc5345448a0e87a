/*
 * Polls the readiness of one placement's rewarded video and switches the button's visuals between
 * two states. Update calls UpdateVideoButton, which picks Enable or Disable; those act only on a
 * change unless forced.
 */
#include "ads/VideoButton.h"

#include "ads/Ads.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"

void VideoButton::Start() {
    // Forced because m_enable starts as false: an unforced Disable would return early and leave
    // the visuals as the scene set them.
    UpdateVideoButton(true);
}

void VideoButton::Update() {
    const float now = engine::Time::time();
    if (now > m_lastCheckVideoTime + 0.5f) {
        UpdateVideoButton(false);
        m_lastCheckVideoTime = now;
    }
}

void VideoButton::SetNum(int num) {
    // The plus sign is fixed, so 5 shows as "+5".
    if (NumText) NumText->text = "+" + std::to_string(num);
}

void VideoButton::UpdateVideoButton(bool force) {
    Ads* ads = Ads::Instance.get();
    if (ads && ads->IsRewardedVideoReady(Placement))
        Enable(force);
    else
        Disable(force);
}

void VideoButton::SetAnimator(bool on) {
    if (!Button) return;
    if (auto* animator = Button->gameObject->GetComponent<engine::Animator>()) animator->SetEnabled(on);
}

void VideoButton::Enable(bool force) {
    if (m_enable && !force) return;
    m_enable = true;
    if (Shine) Shine->SetActive(true);
    if (Loading) Loading->SetActive(false);
    if (Button) Button->interactable = true;
    SetAnimator(true);
}

void VideoButton::Disable(bool force) {
    if (!m_enable && !force) return;
    m_enable = false;
    if (Shine) Shine->SetActive(false);
    if (Loading) Loading->SetActive(true);
    if (Button) Button->interactable = false;
    SetAnimator(false);
}
