#pragma once
// A short "+n" or "-n" tip that animates once and removes itself at the end of its animation.
#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

class ArrowNumTip : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> Anim;
    engine::Ref<engine::Text> AddText, SubText;

    // Above 0: "+v" and the state "Add"; otherwise "-|v|" and "Sub".
    void SetNum(int32_t v);
    // Bound to the end of its animation.
    void OnAnimEnd();
};
