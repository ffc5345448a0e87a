#pragma once
// Starts an animation at a random point of its cycle, so that copies of one object placed side
// by side do not move in step.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class AnimStartRandom final : public engine::Behaviour {
public:
    AnimStartRandom() : Behaviour(FrameHooks::Unused) {}

    engine::Ref<engine::Animator> Anim;
    // The state played on the animator's first layer.
    std::string animName;
    // The normalised start time is drawn uniformly from this range.
    float startTimeRangeMin = 0.f;
    float startTimeRangeMax = 1.f;

protected:
    void Awake() override;
};
