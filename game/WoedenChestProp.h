#pragma once
// The reward chest at the end of the bonus stage.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class WoedenChestProp final : public engine::Behaviour {
public:
    // Needs none of the per-frame hooks, so the frame loops pass it by.
    WoedenChestProp() : engine::Behaviour(FrameHooks::Unused) {}

    engine::Ref<engine::Animator> anim;

    // Opens the chest (trigger "Open"); the level is won 2 s later.
    void PlayAnim();
};
