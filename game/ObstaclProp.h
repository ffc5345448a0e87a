#pragma once
// A solid part of a wall: a trigger that ends the run when a body part of the figure (tag "Player")
// touches it before the wall's pass zone is reached.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PropComplete;

class ObstaclProp final : public engine::Behaviour {
public:
    // Needs none of the per-frame hooks, so the frame loops pass it by.
    ObstaclProp() : engine::Behaviour(FrameHooks::Unused) {}

    // The wall's pass zone, found among the parents when the part is made.
    engine::Ref<::PropComplete> PropComplete;
    // Harmless: the wall was knocked away.
    bool can = false;

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
