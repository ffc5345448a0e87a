/*
 * Keeps a collider's membership in the physics system in step with its component lifecycle and its
 * own enabled flag, and describes each shape to that system. Enabling hooks and SetEnabled lead to
 * Join, disabling and destruction to Leave. Shape setters store the value first and then call
 * ShapeChanged, because Describe reads the fields.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void Collider::Join() {
    // Joining needs both the component hook and the collider's own flag, and holding a proxy
    // already rules out a second registration.
    if (m_proxy != kNoProxy || !m_hooked || !m_colliderEnabled || IsDestroying()) return;
    World::Current().GetOrAddSystem<PhysicsSystem>().Add(this);
}

void Collider::Leave() {
    if (m_proxy != kNoProxy && m_system) m_system->Remove(this);
}

void Collider::OnEnable() {
    m_hooked = true;
    Join();
}

void Collider::OnDisable() {
    // Cleared before leaving, so a later SetEnabled(true) on an inactive component only records
    // the flag; OnEnable then joins.
    m_hooked = false;
    Leave();
}

void Collider::OnDestroy() {
    m_hooked = false;
    Leave();
}

void Collider::SetEnabled(bool on) {
    if (m_colliderEnabled == on) return;
    // Has to be stored before Join, which tests it.
    m_colliderEnabled = on;
    if (on)
        Join();
    else
        Leave();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (m_system) return m_system->AttachedBody(this);
    // A collider outside the simulation has no system of its own, so the current world's is asked,
    // if there is one.
    if (PhysicsSystem* s = World::Current().GetSystem<PhysicsSystem>()) return s->AttachedBody(this);
    return nullptr;  // no body can exist without the system
}

Bounds Collider::bounds() const {
    physics::Aabb b = PhysicsSystem::ShapeOf(*this).Bounds();
    // extents are half sizes, hence the doubling.
    return Bounds(b.center(), b.extents() * 2.f);  // centre and size
}

void Collider::ShapeChanged() {
    // Without a system there is nobody to notify; the new value waits in the field for the next
    // Describe.
    if (m_system) m_system->ShapeChanged(this);
}

// ---------------------------------------------------------------- shapes

void BoxCollider::SetCenter(Vector3 c) {
    m_center = c;
    ShapeChanged();
}
void BoxCollider::SetSize(Vector3 s) {
    m_size = s;
    ShapeChanged();
}
physics::ShapeDesc BoxCollider::Describe() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Box;
    d.center = m_center;
    d.size = m_size;
    return d;
}

void SphereCollider::SetCenter(Vector3 c) {
    m_center = c;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    m_radius = r;
    ShapeChanged();
}
physics::ShapeDesc SphereCollider::Describe() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Sphere;
    d.center = m_center;
    d.radius = m_radius;
    return d;
}

void CapsuleCollider::SetCenter(Vector3 c) {
    m_center = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    m_radius = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    m_height = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int d) {
    m_direction = std::clamp(d, 0, 2);
    ShapeChanged();
}
physics::ShapeDesc CapsuleCollider::Describe() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Capsule;
    d.center = m_center;
    d.radius = m_radius;
    d.height = m_height;
    d.direction = m_direction;
    return d;
}

}  // namespace engine
