#pragma once
// Plain pair searches to set beside the physics broadphase: the benchmarks measure against them,
// and the trigger tests check them, with the broadphase, against the geometry.
#include <cstdint>
#include <span>

#include "engine/physics/PhysicsSystem.h"

namespace bench {

using Placed = engine::PhysicsSystem::PlacedCollider;

// Each collider of a body against every collider.
inline void BodyCollidersAgainstAll(engine::PhysicsSystem& system, std::span<const Placed> colliders) {
    const uint32_t n = static_cast<uint32_t>(colliders.size());
    for (uint32_t i = 0; i < n; ++i) {
        const Placed& p = colliders[i];
        if (!p.collider || !p.body) continue;
        for (uint32_t j = 0; j < n; ++j) {
            const Placed& q = colliders[j];
            if (!q.collider || q.body == p.body) continue;
            // Two bodies' colliders meet from both bodies: the lower slot asks.
            if (q.body && j < i) continue;
            if (p.bounds.Overlaps(q.bounds)) system.ConsiderPlaced(i, j);
        }
    }
}

// Every pair of colliders.
inline void AllPairs(engine::PhysicsSystem& system, std::span<const Placed> colliders) {
    const uint32_t n = static_cast<uint32_t>(colliders.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (!colliders[i].collider) continue;
        for (uint32_t j = i + 1; j < n; ++j)
            if (colliders[j].collider && colliders[i].bounds.Overlaps(colliders[j].bounds))
                system.ConsiderPlaced(i, j);
    }
}

}  // namespace bench
