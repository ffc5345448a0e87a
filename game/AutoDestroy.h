#pragma once
// Destroys its object a fixed time after the object was made.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AutoDestroy final : public engine::Behaviour {
public:
    AutoDestroy() : Behaviour(FrameHooks::Unused) {}

    // Seconds of game time.
    float delay = 0.3f;

protected:
    void Awake() override;

private:
    engine::Routine DestroyLater();
};
