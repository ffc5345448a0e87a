#pragma once
// A gem on the track: the first touch of a body part collects it, and its icon flies to the HUD's
// coin counter, paying one coin on arrival.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class Gem final : public engine::Behaviour {
public:
    // Needs none of the per-frame hooks, so the frame loops pass it by.
    Gem() : engine::Behaviour(FrameHooks::Unused) {}

    bool isfirst = true;
    // World position of the HUD coin counter's icon when the gem was made.
    engine::Vector3 v3;

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
