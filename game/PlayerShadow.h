#pragma once
// The pose shadow: a flat copy of the figure standing on the next wall, showing the figure's pose
// there so the player sees whether it fits the cut-out. It lives in the persistent scene and is
// attached to each new figure.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "foundation/Multicast.h"

class PlayerContral;

class PlayerShadow final : public engine::Behaviour {
public:
    // Needs none of the per-frame hooks, so the frame loops pass it by.
    PlayerShadow() : engine::Behaviour(FrameHooks::Unused) {}

    // The figure it follows.
    engine::Ref<PlayerContral> playerContral;
    engine::Ref<engine::Animator> anim;

    // Follows the flow controller's current figure and takes its neutral pose.
    void Init();
    // Plays the pose at normalised time t.
    void OnPose(float t);
};
