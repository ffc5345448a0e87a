#pragma once
// The revive countdowns: after a failure, one more try of the same level for a rewarded video,
// offered for 8 s; declined or run out, the game moves on to the next level instead. ReviveScreen
// hands over to the completion banner; ReviveScreen2 counts the seconds aloud, has an enemy shoot
// and goes through the interstitial decision to the next level itself. Both report how often they
// are shown. The layout binds OnAnimOpen and OnAnimClose to the ends of the screen's animations:
// without them the screens never proceed.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "ui/UIScreen.h"

// What both revive screens share.
class ReviveCountdown : public UIScreen {
public:
    static constexpr float kCountdownSeconds = 8.f;
    static constexpr float kNoThankAfter = 2.f;

    // The screen's own open and close animation (states "Open" and "Close").
    engine::Ref<engine::Animator> Anim;
    // The elements' animators, which run only while the screen is open.
    std::vector<engine::Ref<engine::Animator>> SubAnims;
    // Full to empty over the countdown.
    engine::Ref<engine::Image> CountdownBar;
    engine::Ref<engine::GameObject> BtnNoThank;

    void ShowNoThank();
    void OnCountdownEnd();
    void OnClickNoThank();
    // Pauses the countdown while the video runs; rewarded, the screen closes for a retry.
    void OnClickRetry();
    // Once, whichever of the countdown end, no thanks and a rewarded retry comes first.
    void Close();
    void OnAnimOpen();
    void OnAnimClose();

    bool IsRetry() const { return m_isRetry; }
    bool IsClosing() const { return m_isClose; }
    const engine::Tween& Countdown() const { return m_tweener; }

protected:
    void Start() override;
    // Each countdown step of the bar; on the variant that shows the seconds.
    virtual bool TicksAloud() const { return false; }
    virtual void UpdateCountdown() {}
    virtual void OnClosing() {}
    // Closed without a retry.
    virtual void MoveOn() = 0;

    bool m_isRetry = false;
    bool m_isClose = false;
    engine::Tween m_tweener;
};

class ReviveScreen : public ReviveCountdown {
protected:
    // The completion banner of the run's level, and the player's level number one up.
    void MoveOn() override;
};

class ReviveScreen2 : public ReviveCountdown {
public:
    // The remaining whole seconds: 8 right after it opens, 1 in the last second, 0 at the end.
    engine::Ref<engine::Text> CountdownText;
    engine::Ref<engine::Animator> EnemyAni;
    // From the enemy's "Fire" trigger to the next step.
    float EnemyFireDura = 2.f;
    // Blocks input while the screen closes.
    engine::Ref<engine::GameObject> TouchMask;

    void UpdateCountdown() override;
    void OnEnemyShootEnd();
    // The player's level number one up, and play at it.
    void NextLevel();

protected:
    bool TicksAloud() const override { return true; }
    void OnClosing() override;
    void MoveOn() override;
};
