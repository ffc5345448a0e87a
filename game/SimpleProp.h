#pragma once
// A combo breaker on the track: touching it with a body part resets the combo.
#include "engine/core/Component.h"

class SimpleProp final : public engine::Behaviour {
public:
    // Needs none of the per-frame hooks, so the frame loops pass it by.
    SimpleProp() : engine::Behaviour(FrameHooks::Unused) {}

protected:
    void OnTriggerEnter(engine::Collider* other) override;
};
