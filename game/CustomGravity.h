#pragma once
// Gravity of the body's own strength in place of the world's.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

class CustomGravity final : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> Rigidbody;
    float gravityScale = 1.f;
    // Units per second squared along the world up axis.
    float globalGravity = -9.81f;

protected:
    // Switches the body's own gravity off.
    void Awake() override;
    void FixedUpdate() override;
};
