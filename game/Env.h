#pragma once
// The environment of a theme: its fog colour, applied to the scene.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

class Env final : public engine::Behaviour {
public:
    // Needs none of the per-frame hooks, so the frame loops pass it by.
    Env() : engine::Behaviour(FrameHooks::Unused) {}

    engine::Color FogColor = engine::Color::white();

    void Apply();
};
