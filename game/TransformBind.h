#pragma once
// Keeps the object at a point and turn relative to a target, once switched to follow.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

class TransformBind final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Target;
    // In the target's local space.
    engine::Vector3 Offset;
    // Euler angles applied after the target's rotation.
    engine::Vector3 Rotate;

    void SetFollow(bool b) { m_follow = b; }

protected:
    // After Update and the animators, so the target has moved for this frame.
    void LateUpdate() override;

private:
    bool m_follow = false;
};
