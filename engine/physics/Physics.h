#pragma once
// Settings and queries of the current world's physics. The settings belong to the world, so a new
// world starts from the defaults.
#include <limits>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.f;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
public:
    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    // Height of the ground plane that non-kinematic bodies rest on; 0 unless set.
    static float groundHeight();
    static void SetGroundHeight(float y);
    // Whether queries report triggers (they do unless switched off).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    // The nearest collider along the ray (direction need not be unit length); a ray that starts inside
    // a collider does not report it. Queries see transforms as they are now.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) {
        return Raycast(origin, direction, hit, maxDistance);
    }
    static bool Raycast(Vector3 origin, Vector3 direction,
                        float maxDistance = std::numeric_limits<float>::infinity());
    // Every collider touching the sphere.
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius);
};

class Physics2D {
public:
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
};

}  // namespace engine
