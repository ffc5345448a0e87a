#pragma once
// The coin-reward screen of the scene "CoinReward": 300 coins for free, or three times as many for a
// rewarded video, paid by flying coins into the screen's own counter. The free amount is followed by
// the interstitial decision, the video amount is not; either way the scene then closes into the
// next run.
#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "ui/UIScreen.h"

class CoinFly;
class CoinUI;

class CoinReward : public UIScreen {
public:
    static constexpr int32_t kFreeCoins = 300;
    static constexpr int32_t kVideoTimes = 3;

    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> CoinText;
    // The free take.
    engine::Ref<engine::GameObject> BtnNoThank;
    engine::Ref<engine::GameObject> TouchMask;
    // The opening animation, and the reward panel's animator (state "Get").
    engine::Ref<engine::Animator> ScreenAnim;
    engine::Ref<engine::Animator> Anim;
    engine::Ref<::CoinUI> CoinUI;
    engine::Ref<::CoinFly> CoinFly;

    void ShowNoThank();
    void OnOpenAnimFinish();
    // The video button: rewarded, three times the free amount.
    void OnClickGet();
    // The free amount, then the interstitial decision.
    void OnClickNoThank();
    // Bound to the effect's end of flight.
    void CoinFlyEnd();
    void OnCloseWithAds();
    void NextLevel();

    int32_t Coin() const { return m_coin; }

protected:
    void Start() override;

private:
    static engine::Routine Pay(CoinReward* self, int32_t coin);

    int32_t m_coin = 0;
    bool m_playAds = false;
};
