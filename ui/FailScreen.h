#pragma once
// The failure screen, opened after every failure: revive by rewarded video, skip the level by
// rewarded video, or replay it. Whatever the video does, the player is not left on this screen.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "ui/UIScreen.h"

class FailScreen : public UISingletonScreen<FailScreen> {
public:
    engine::Ref<engine::GameObject> BtnNoThank;
    // A running sequence of the screen; nothing in the flows makes one.
    engine::Sequence m_seq;
    // Set once the player chose the video revive or no thanks.
    bool m_break = false;

    // Rewarded: back into play where the run stood; otherwise the level again.
    void OnClickVideoRevive();
    // Rewarded: the next level; otherwise the same one again.
    void OnClickSkip();
    void OnClickNoThanks();
    void Restart(bool needAds);
    void ShowNoThank();
    void OnCountDownFinish();

private:
    // The first of the three ways on taken: a second tap (or a tap on another button) before the
    // screen goes would rebuild the level or start play a second time.
    bool TakeTheWayOn();
    bool m_wayTaken = false;
};
