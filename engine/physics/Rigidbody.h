#pragma once
// Rigid bodies. A body that is not kinematic is moved by the physics step: gravity, forces, drag,
// then it rests on the ground plane. A kinematic body moves only with its transform (or
// MovePosition); forces on it are ignored. Colliders on the body's object and its children are the
// body's colliders (a body without one is not needed for them to be triggers, but a contact needs a
// body on at least one side).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class PhysicsSystem;

// Mass-scaled or not, at once or spread over the step. The numbers are fixed (3 and 4 are unused) so a
// mode kept as its number means the same mode in every build.
enum class ForceMode : int {
    Force = 0,           // mass-scaled, over the step
    Impulse = 1,         // mass-scaled, at once
    VelocityChange = 2,  // at once
    Acceleration = 5,    // over the step
};

class Rigidbody : public Component {
public:
    float mass = 1.f;
    // Linear damping per second: each step keeps (1 - drag * dt) of the velocity.
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity;
    // Radians per second about the world axes.
    Vector3 angularVelocity;

    Vector3 position() const;
    Quaternion rotation() const;

    // Ignored on a kinematic body. Force and Acceleration act over the next step.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // A force along the line from the explosion to the body, scaled by 1 - distance / radius (no force
    // beyond the radius; a radius of 0 gives the full force at any distance). A non-zero
    // upwardsModifier moves the point the direction is taken from that far down, lifting the body;
    // the distance is measured from the unmoved point.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);
    // Applied at the next physics step.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    void Leave();
    Vector3 m_pendingAcceleration;  // Force / mass and Acceleration, for the next step
    Vector3 m_movePosition;
    Quaternion m_moveRotation;
    bool m_hasMovePosition = false;
    bool m_hasMoveRotation = false;
    uint32_t m_index = UINT32_MAX;    // in the system's body list
    std::vector<uint32_t> m_proxies;  // the system's shapes of this body's colliders
    PhysicsSystem* m_system = nullptr;
};

enum class ForceMode2D : int { Force = 0, Impulse = 1 };

// A body in the x-y plane of its transform, moved under the 2D gravity. There are no 2D shapes:
// it serves effects that push things around.
class Rigidbody2D : public Component {
public:
    float mass = 1.f;
    float gravityScale = 1.f;
    float drag = 0.f;
    bool isKinematic = false;
    Vector2 velocity;

    Vector2 position() const;
    void SetPosition(Vector2 p);
    // Ignored on a kinematic body. Force acts over the next step.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void MovePosition(Vector2 p);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    void Leave();
    Vector2 m_pendingAcceleration;
    Vector2 m_movePosition;
    bool m_hasMovePosition = false;
    uint32_t m_index = UINT32_MAX;
    PhysicsSystem* m_system = nullptr;
};

}  // namespace engine
