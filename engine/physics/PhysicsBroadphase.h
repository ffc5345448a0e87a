#pragma once
// The broadphase's query of one group, shared by the pair search and the scene queries.
#include <algorithm>

#include "engine/physics/PhysicsSystem.h"

namespace engine {

template <class F>
void PhysicsSystem::QueryGroup(const Group& g, const physics::Aabb& box, F&& fn) const {
    const int axis = g.axis;
    const float lo = box.min[axis] - g.maxExtent;
    const float hi = box.max[axis];
    auto it = std::lower_bound(g.entries.begin(), g.entries.end(), lo,
                               [](const Entry& e, float v) { return e.min < v; });
    for (; it != g.entries.end() && it->min <= hi; ++it)
        if (m_proxies[it->proxy].local.Overlaps(box)) fn(it->proxy);
}

}  // namespace engine
