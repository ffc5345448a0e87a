#pragma once
// Colliders: the shapes the physics system tests for trigger contacts and queries. A collider
// follows its transform (position, rotation and scale, through the parents); a box turns into an
// oriented box when rotated. Shape values are set through setters so that the system sees changes.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Shapes.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    // A trigger reports contacts and is passed through; read at every step.
    bool isTrigger = false;

    bool enabled() const { return m_colliderEnabled; }
    // A disabled collider leaves the simulation at once; its open contacts end without exit events.
    void SetEnabled(bool on);
    // The rigid body on this object or the nearest parent, or null.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as it stands now.
    Bounds bounds() const;

    // The shape in its transform's space.
    virtual physics::ShapeDesc Describe() const = 0;
    // Whether the collider takes part in the simulation now (enabled, active, not being destroyed).
    bool IsSimulated() const { return m_proxy != kNoProxy; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Shape setters call this so that the system recomputes the shape.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    static constexpr uint32_t kNoProxy = UINT32_MAX;
    void Join();
    void Leave();
    bool m_colliderEnabled = true;
    bool m_hooked = false;  // between OnEnable and OnDisable
    uint32_t m_proxy = kNoProxy;
    PhysicsSystem* m_system = nullptr;
};

class BoxCollider : public Collider {
public:
    Vector3 center() const { return m_center; }
    Vector3 size() const { return m_size; }
    void SetCenter(Vector3 c);
    void SetSize(Vector3 s);
    physics::ShapeDesc Describe() const override;

private:
    Vector3 m_center;
    Vector3 m_size = Vector3::one();
};

class SphereCollider : public Collider {
public:
    Vector3 center() const { return m_center; }
    float radius() const { return m_radius; }
    void SetCenter(Vector3 c);
    void SetRadius(float r);
    physics::ShapeDesc Describe() const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
};

// A segment of `height` end to end (caps included) along the local axis `direction` (0 x, 1 y,
// 2 z); a height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return m_center; }
    float radius() const { return m_radius; }
    float height() const { return m_height; }
    int direction() const { return m_direction; }
    void SetCenter(Vector3 c);
    void SetRadius(float r);
    void SetHeight(float h);
    // Values outside 0..2 are clamped.
    void SetDirection(int d);
    physics::ShapeDesc Describe() const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
    float m_height = 2.f;
    int m_direction = 1;
};

}  // namespace engine
