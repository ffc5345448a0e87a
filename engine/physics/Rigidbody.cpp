/*
 * Lets game code steer bodies between physics steps. Enabling a body adds it to the current
 * world's physics system, and disabling or destroying it takes it out. Impulses and velocity
 * changes alter the velocity at once, while forces and move targets are only stored here until the
 * next step takes them up. The 2D body follows the same pattern in x and y.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {
// The platform keeps masses above this, so that a zero mass never divides.
float SafeMass(float m) {
    return std::max(m, 1e-7f);
}
}  // namespace

Vector3 Rigidbody::position() const {
    return transform->position();
}
Quaternion Rigidbody::rotation() const {
    return transform->rotation();
}

void Rigidbody::OnEnable() {
    World::Current().GetOrAddSystem<PhysicsSystem>().Add(this);
}
void Rigidbody::OnDisable() {
    Leave();
}
void Rigidbody::OnDestroy() {
    Leave();
}
void Rigidbody::Leave() {
    // A body that was never registered has no system and no index, so destroying it does nothing
    // here.
    if (m_system && m_index != UINT32_MAX) m_system->Remove(this);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            // Calls add up until the step: a force of 10 on a mass of 2 adds 5 to the pending
            // acceleration, whereas the same impulse changes the velocity by 5 now.
            m_pendingAcceleration += force / SafeMass(mass);
            break;
        case ForceMode::Acceleration:
            m_pendingAcceleration += force;
            break;
        case ForceMode::Impulse:
            velocity += force / SafeMass(mass);
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    Vector3 center = position();
    float distance = Vector3::Distance(center, explosionPosition);
    float falloff = 1.f;
    // With a radius of 10 and a distance of 4 the falloff is 0.6. A negative radius acts like 0:
    // full force, no cutoff.
    if (explosionRadius > 0.f) {
        if (distance > explosionRadius) return;
        falloff = 1.f - distance / explosionRadius;
    }
    Vector3 from = explosionPosition - Vector3(0.f, upwardsModifier, 0.f);
    // For an explosion at the origin, a body at (4, 0, 0) and a modifier of 3, the direction is
    // (0.8, 0.6, 0).
    Vector3 dir = (center - from).normalized();
    AddForce(dir * (explosionForce * falloff), mode);
}

void Rigidbody::MovePosition(Vector3 p) {
    // A second call before the step replaces the target. The flag is separate because any
    // position, the origin included, is a valid target.
    m_movePosition = p;
    m_hasMovePosition = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
    m_moveRotation = q.normalized();
    m_hasMoveRotation = true;
}

// ---------------------------------------------------------------- 2D

Vector2 Rigidbody2D::position() const {
    Vector3 p = transform->position();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vector2 p) {
    Vector3 cur = transform->position();
    // Keeps the current z, so that 2D moves never change depth.
    transform->SetPosition({p.x, p.y, cur.z});
}

void Rigidbody2D::OnEnable() {
    World::Current().GetOrAddSystem<PhysicsSystem>().Add(this);
}
void Rigidbody2D::OnDisable() {
    Leave();
}
void Rigidbody2D::OnDestroy() {
    Leave();
}
void Rigidbody2D::Leave() {
    if (m_system && m_index != UINT32_MAX) m_system->Remove(this);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (isKinematic) return;
    if (mode == ForceMode2D::Impulse)
        velocity += force / SafeMass(mass);
    else
        m_pendingAcceleration += force / SafeMass(mass);
}

void Rigidbody2D::MovePosition(Vector2 p) {
    m_movePosition = p;
    m_hasMovePosition = true;
}

}  // namespace engine
