#pragma once
// Where this game offers the screens that no flow of the game opens by itself:
// - a revive countdown in place of the failure screen at every ReviveCountdownEvery-th failure in a
//   row of a level (every second one as shipped; 0 never):
//   the player who keeps failing may retry for a video or move on (ReviveScreen below level
//   ReviveScreen2From, ReviveScreen2 with its interstitial from there on);
// - the skin reward at the first pass of every SkinRewardEvery-th level whose record offers a skin
//   the player has not chosen; the success screen waits until it is closed;
// - the coin reward after the success screen of the first pass of every CoinRewardEvery-th level, in
//   place of its interstitial decision (the free reward has one of its own).
// A first pass is the pass of the player's newest level; replays of older levels offer nothing.
// The build setting "offers" (true as shipped) decides whether the main scene has this component.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WorldInstance.h"

class ScreenOffers : public engine::Behaviour {
public:
    static inline engine::WorldInstance<ScreenOffers> Instance;
    // The build setting "offers"; on when the settings do not say.
    static bool EnabledByBuild();

    int32_t ReviveCountdownEvery = 2;
    int32_t CoinRewardEvery = 4;
    int32_t SkinRewardEvery = 5;
    int32_t ReviveScreen2From = 10;

    // The screen of the failure routine: the failure screen or a revive countdown. Hides the HUD.
    void ShowAfterFailure();
    // At a pass, before the success screen: opens the skin reward when it is due, and notes whether
    // the coin reward follows.
    void AtPass();
    // The success screen's way on: true when the coin reward was due and now takes it over.
    bool OpenCoinReward();

    int FailuresInARow() const { return m_failures; }
    bool CoinRewardDue() const { return m_coinRewardDue; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int32_t m_failedLevel = 0;
    int m_failures = 0;
    bool m_coinRewardDue = false;
};
