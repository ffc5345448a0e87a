#pragma once
// A light source of the scene. The null backend ignores lights; a drawing backend shades meshes
// with the directional lights along their transform's forward axis. Lights take part while active
// and enabled; they register with the render system then.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType : int { Spot = 0, Directional = 1, Point = 2 };

class Light final : public Behaviour {
public:
    Light() : Behaviour(FrameHooks::Unused) {}
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.f;
    // Point and spot lights only.
    float range = 10.f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    bool m_registered = false;
};

}  // namespace engine
