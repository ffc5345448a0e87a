/*
 * Copies the target's placement late in the frame, and leaves the object where it is while there
 * is no target.
 */
#include "game/TransformBind.h"

#include "engine/math/Quaternion.h"

void TransformBind::LateUpdate() {
    if (!m_follow) return;
    engine::Transform* target = Target.get();
    if (!target) return;
    transform->SetPosition(target->TransformPoint(Offset));
    transform->SetRotation(target->rotation() * engine::Quaternion::Euler(Rotate));
}
