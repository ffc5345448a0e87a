// Integration: moves asked for, forces, gravity and drag, and the ground plane, once a step.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Share of the velocity kept over dt: drag 2 at dt 0.02 keeps 0.96. Without the clamp, drag 60
// would give 1 - 1.2 = -0.2 and turn the motion round.
float Keep(float drag, float dt) {
    return std::clamp(1.f - drag * dt, 0.f, 1.f);
}

}  // namespace

void PhysicsSystem::Integrate(float dt) {
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody* rb = m_bodies[i];
        Transform* t = rb->transform;
        // Requested moves also apply to kinematic bodies, and come first so that the motion below
        // starts from the new pose.
        if (rb->m_hasMovePosition) t->SetPosition(rb->m_movePosition);
        if (rb->m_hasMoveRotation) t->SetRotation(rb->m_moveRotation);
        rb->m_hasMovePosition = rb->m_hasMoveRotation = false;
        if (rb->isKinematic) {
            // Dropped, or it would act in one burst once the body stops being kinematic.
            rb->m_pendingAcceleration = {};
            continue;
        }
        Vector3 a = rb->m_pendingAcceleration + (rb->useGravity ? gravity : Vector3::zero());
        rb->m_pendingAcceleration = {};
        // Velocity changes before position and the move uses the new value: from rest, at -10 and
        // dt 0.02 without drag, velocity becomes -0.2 and the body moves -0.004.
        rb->velocity = (rb->velocity + a * dt) * Keep(rb->drag, dt);
        if (rb->velocity.sqrMagnitude() > 0.f) t->SetPosition(t->position() + rb->velocity * dt);
        if (rb->angularVelocity.sqrMagnitude() > 0.f) {
            rb->angularVelocity *= Keep(rb->angularDrag, dt);
            float rad = rb->angularVelocity.magnitude() * dt;
            // Drag can bring the rate down to zero, which leaves no axis to turn about.
            if (rad > 0.f)
                t->SetRotation(Quaternion::AngleAxis(rad * Mathf::Rad2Deg, rb->angularVelocity) *
                               t->rotation());
        }
        RestOnGround(rb);
    }
    for (size_t i = 0; i < m_bodies2D.size(); ++i) {
        Rigidbody2D* rb = m_bodies2D[i];
        if (rb->m_hasMovePosition) rb->SetPosition(rb->m_movePosition);
        rb->m_hasMovePosition = false;
        if (rb->isKinematic) {
            rb->m_pendingAcceleration = {};
            continue;
        }
        Vector2 a = rb->m_pendingAcceleration + gravity2D * rb->gravityScale;
        rb->m_pendingAcceleration = {};
        rb->velocity = (rb->velocity + a * dt) * Keep(rb->drag, dt);
        if (rb->velocity.sqrMagnitude() > 0.f) rb->SetPosition(rb->position() + rb->velocity * dt);
    }
}

// Lifts the whole body by the depth of its lowest collider: a bottom at -0.3 over ground 0 raises
// it by 0.3. Shapes are placed from the live transforms, since the cached ones predate this step's
// move.
void PhysicsSystem::RestOnGround(Rigidbody* rb) {
    Transform* t = rb->transform;
    float bottom;
    if (rb->m_proxies.empty()) {
        bottom = t->position().y;
    } else {
        bottom = INFINITY;
        for (uint32_t id : rb->m_proxies)
            bottom = std::min(bottom, ShapeOf(*m_proxies[id].collider).Bounds().min.y);
    }
    if (bottom >= groundHeight) return;
    t->SetPosition(t->position() + Vector3(0.f, groundHeight - bottom, 0.f));
    // Only downward speed is removed, so a body already moving up keeps its rise.
    if (rb->velocity.y < 0.f) rb->velocity.y = 0.f;
}

}  // namespace engine
