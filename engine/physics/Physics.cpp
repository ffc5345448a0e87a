/*
 * Static front to the physics of whichever world is current at the time of the call. Settings and
 * queries look up that world's PhysicsSystem, so no state is kept here, while a RaycastHit answers
 * from the collider it carries.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {
PhysicsSystem& System() {
    return World::Current().GetOrAddSystem<PhysicsSystem>();
}
}  // namespace

// A hit that no raycast has filled holds a null collider, and both accessors then return null.
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform : nullptr;
}

Vector3 Physics::gravity() {
    return System().gravity;
}
void Physics::SetGravity(Vector3 g) {
    System().gravity = g;
}
float Physics::groundHeight() {
    return System().groundHeight;
}
void Physics::SetGroundHeight(float y) {
    System().groundHeight = y;
}
bool Physics::queriesHitTriggers() {
    return System().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) {
    System().queriesHitTriggers = on;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    return System().Raycast(origin, direction, maxDistance, hit);
}

// Runs the same full search and drops the hit, so it costs as much as asking for one.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance) {
    RaycastHit hit;
    return System().Raycast(origin, direction, maxDistance, hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius) {
    std::vector<Collider*> out;
    System().OverlapSphere(position, radius, out);
    return out;
}

Vector2 Physics2D::gravity() {
    return System().gravity2D;
}
void Physics2D::SetGravity(Vector2 g) {
    System().gravity2D = g;
}

}  // namespace engine
