#pragma once
// The success screen, opened after every pass: it shows the level and the bonus of the bonus stage
// (the run's gems once more for each step of the multiplier beyond the first), pays the bonus with
// flying coins when next is tapped, then goes through the interstitial decision to the next level.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "ui/UIScreen.h"

class CoinFly;

class SuccScreen : public UISingletonScreen<SuccScreen> {
public:
    engine::Ref<engine::Text> LevelText;
    // The word of praise, which follows how the run ended.
    engine::Ref<engine::Text> Title;
    // The bonus label.
    engine::Ref<engine::Text> GemNumber;
    engine::Ref<engine::GameObject> BtnNext;
    // The reward panel, hidden with the next button.
    engine::Ref<engine::GameObject> Reward;
    engine::Ref<engine::GameObject> TouchMask;
    // Hidden until the bonus is paid; showing it starts the flight.
    engine::Ref<CoinFly> coinFly;
    // The player's coins when the screen started.
    int32_t num = 0;
    // The run's gems times the multiplier, and the run's gems.
    int32_t Gemcount = 0;
    int32_t counNum = 0;

    // The next button: pays the bonus by the coin flight, or goes straight on without one.
    void ClickNextLevel();
    // The tenth coin has landed: the coins become the start value plus the bonus, exactly, and the
    // way on follows 0.2 s later.
    void OnCoinFlyEndNext();
    void NextInterLevel();
    void NextLevel();
    void CoinFlyEnd();
    void ClickVideo() {}

    // The praise for a pass: by the glass figures matched (0 to 10) when the level has a bonus
    // stage, and plain for a level skipped by video.
    static const char* PraiseFor(int matched, bool hasBonus, bool skipped);

protected:
    void Start() override;
};
