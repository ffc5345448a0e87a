// Scene queries: rays and spheres against the colliders as their transforms stand now.
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBroadphase.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

using physics::Aabb;
using physics::WorldShape;

}  // namespace

// Goes through the groups in no order of distance, so the nearest hit is known only at the end.
// The hit is written only when something is found; a miss leaves the caller's value as it was.
bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) {
    Vector3 dir = direction.normalized();
    // Written as a negation so that a NaN distance is turned away too.
    if (dir.sqrMagnitude() == 0.f || !(maxDistance > 0.f)) return false;
    SyncShapes();
    float best = maxDistance;
    bool found = false;
    for (const Group& g : m_groups) {
        if (!g.alive || g.entries.empty()) continue;
        float enter;
        if (!physics::RayAabb(g.worldBounds, origin, dir, best, enter)) continue;
        for (const Entry& e : g.entries) {
            const Proxy& p = m_proxies[e.proxy];
            if (!queriesHitTriggers && p.collider->isTrigger) continue;
            float d;
            Vector3 n;
            // The first hit may lie exactly at maxDistance; later ones must be strictly nearer, so
            // of two at equal distance the first found stays.
            if (physics::Raycast(WorldShapeOf(e.proxy), origin, dir, best, d, n) && (!found || d < best)) {
                best = d;
                found = true;
                hit.distance = d;
                hit.point = origin + dir * d;
                hit.normal = n;
                hit.collider = p.collider;
            }
        }
    }
    return found;
}

// Appends to out without clearing it. A negative radius counts as its absolute value.
void PhysicsSystem::OverlapSphere(Vector3 position, float radius, std::vector<Collider*>& out) {
    SyncShapes();
    WorldShape sphere;
    sphere.type = physics::ShapeType::Sphere;
    sphere.center = position;
    sphere.radius = std::fabs(radius);
    Aabb sb = sphere.Bounds();
    for (const Group& g : m_groups) {
        if (!g.alive || g.entries.empty() || !sb.Overlaps(g.worldBounds)) continue;
        // Member bounds are kept in the parent's space, so the sphere's box is taken there first;
        // the boxes only pick candidates for the exact test.
        Aabb box = g.anchor ? g.frame.WorldToLocal(sb) : sb;
        QueryGroup(g, box, [&](uint32_t j) {
            const Proxy& p = m_proxies[j];
            if (!queriesHitTriggers && p.collider->isTrigger) return;
            if (physics::Overlap(sphere, WorldShapeOf(j))) out.push_back(p.collider);
        });
    }
}

}  // namespace engine
