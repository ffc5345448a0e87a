#pragma once
// The environment of a theme: its fog colour, applied to the scene.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

class Env : public engine::Behaviour {
public:
    engine::Color FogColor = engine::Color::white();

    void Apply();
};
