#pragma once
// The reward chest at the end of the bonus stage.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class WoedenChestProp : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> anim;

    // Opens the chest (trigger "Open"); the level is won 2 s later.
    void PlayAnim();
};
