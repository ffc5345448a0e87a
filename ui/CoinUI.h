#pragma once
// The coin counter: shows the player's coins and follows every change of them. Collected gems fly
// to its icon.
#include <cstdint>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

class CoinUI : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> icon;
    engine::Ref<engine::Animation> Icon;
    // The number's own animation.
    engine::Ref<engine::Animation> Num;
    engine::Ref<engine::Text> CoinNum;

    // The number, in a box that widens by 20 per digit beyond the first (at least 160).
    void SetNum(int32_t num);
    void PlayNumAnim();
    // Back to the number's first pose, with its animation off.
    void StopNumAnim();
    void PlayIconAnim() {}
    void StopIconAnim() {}

protected:
    void Start() override;
    void OnDestroy() override;

private:
    uint64_t m_listener = 0;
};
