// The broadphase: colliders grouped by parent transform, their bounds kept in the parent's space
// and sorted along the group's longest axis, brought up to date from transform versions.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

using physics::Aabb;
using physics::WorldShape;

// Marks a member whose group's parent is gone; never equal to a real transform.
Transform* const kGoneParent = reinterpret_cast<Transform*>(uintptr_t{1});

bool SameScale(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The screening margin in a frame's own units.
Vector3 MarginIn(const physics::Affine& frame) {
    Vector3 m;
    for (int k = 0; k < 3; ++k) m[k] = physics::kScreenMargin / std::max(std::fabs(frame.scale[k]), 1e-6f);
    return m;
}

}  // namespace

int32_t PhysicsSystem::GroupFor(Transform* parent) {
    auto it = m_groupByParent.find(parent);
    if (it != m_groupByParent.end()) return it->second;
    int32_t gi;
    if (!m_freeGroups.empty()) {
        gi = m_freeGroups.back();
        m_freeGroups.pop_back();
    } else {
        gi = static_cast<int32_t>(m_groups.size());
        m_groups.emplace_back();
    }
    Group& g = m_groups[gi];
    g.anchor = parent;
    g.anchorRef = parent;
    g.anchorParent = parent->parent();
    g.alive = true;
    g.orphan = false;
    g.dirty = true;
    g.membersDirty = true;
    g.attached = 0;
    g.entries.clear();
    RefreshFrame(g);
    m_groupByParent.emplace(parent, gi);
    m_groupOrderStale = true;
    return gi;
}

void PhysicsSystem::RefreshFrame(Group& g) {
    if (!g.anchor) return;
    g.anchorVersion = g.anchor->version();
    Vector3 oldScale = g.frame.scale;
    g.frame = ParentFrame(g.anchor);
    if (!SameScale(oldScale, g.frame.scale)) g.rescaled = true;
    g.moved = true;
}

void PhysicsSystem::JoinGroup(uint32_t id, Transform* parent) {
    int32_t gi = GroupFor(parent);
    Proxy& p = m_proxies[id];
    m_hot[id].parent = parent;
    m_hot[id].group = gi;
    m_hot[id].dirty = true;
    Group& g = m_groups[gi];
    g.entries.push_back({0.f, id});
    g.dirty = true;
    g.membersDirty = true;
    if (p.body) ++g.attached;
}

void PhysicsSystem::LeaveGroup(uint32_t id) {
    Proxy& p = m_proxies[id];
    int32_t gi = m_hot[id].group;
    Group& g = m_groups[gi];
    auto it = std::find_if(g.entries.begin(), g.entries.end(), [&](const Entry& e) { return e.proxy == id; });
    if (it != g.entries.end()) g.entries.erase(it);
    if (p.body) --g.attached;
    g.dirty = true;
    m_hot[id].group = -1;
    if (gi != 0 && g.entries.empty()) {
        if (!g.orphan) m_groupByParent.erase(g.anchor);
        g.alive = false;
        g.anchor = nullptr;
        g.anchorRef.reset();
        m_freeGroups.push_back(gi);
        m_groupOrderStale = true;
    }
}

void PhysicsSystem::FinishGroup(Group& g) {
    if (g.dirty) {
        g.dirty = false;
        g.moved = true;
        if (g.entries.empty()) {
            g.localBounds = {};
            g.maxExtent = 0.f;
        } else {
            Aabb b = m_proxies[g.entries[0].proxy].local;
            float widest[3] = {0.f, 0.f, 0.f};
            for (const Entry& e : g.entries) {
                const Aabb& l = m_proxies[e.proxy].local;
                b.min = Vector3::Min(b.min, l.min);
                b.max = Vector3::Max(b.max, l.max);
                for (int k = 0; k < 3; ++k) widest[k] = std::max(widest[k], l.max[k] - l.min[k]);
            }
            g.localBounds = b;
            // Sort along the axis the members spread over most, so that a query meets few of them.
            Vector3 span = b.max - b.min;
            int axis = span.x >= span.y && span.x >= span.z ? 0 : (span.y >= span.z ? 1 : 2);
            g.axis = axis;
            g.maxExtent = widest[axis];
            for (Entry& e : g.entries) e.min = m_proxies[e.proxy].local.min[axis];
            // Members mostly keep their order between steps: insertion sort is linear then.
            for (size_t i = 1; i < g.entries.size(); ++i) {
                Entry e = g.entries[i];
                size_t j = i;
                while (j > 0 && g.entries[j - 1].min > e.min) {
                    g.entries[j] = g.entries[j - 1];
                    --j;
                }
                g.entries[j] = e;
            }
        }
    }
    if (g.moved) {
        g.moved = false;
        g.worldBounds = g.anchor ? g.frame.LocalToWorld(g.localBounds) : g.localBounds;
    }
    g.rescaled = false;
}

void PhysicsSystem::SyncShapes() {
    ResolveAttachmentsIfDirty();
    for (Group& g : m_groups) {
        if (!g.alive || !g.anchor) continue;
        if (!g.anchorRef) {
            // The parent is gone while members remain (they were moved away first): the loop below
            // sends each to its new parent's group, which empties and retires this one.
            auto it = m_groupByParent.find(g.anchor);
            if (it != m_groupByParent.end() && &m_groups[it->second] == &g) m_groupByParent.erase(it);
            for (const Entry& e : g.entries) m_hot[e.proxy].parent = kGoneParent;
            g.anchor = nullptr;
            g.orphan = true;
            continue;
        }
        if (g.anchor->parent() != g.anchorParent) {
            // A move of the parent can change which body the members belong to.
            g.anchorParent = g.anchor->parent();
            m_attachmentsDirty = true;
        }
        if (g.anchor->version() != g.anchorVersion) RefreshFrame(g);
    }
    // A member's bounds in its group's frame change only with its own local values, its shape or the
    // frame's scale; a group whose anchor saw no child change (a wall of blocks sliding by) has its
    // members skipped without reading their transforms.
    for (Group& g : m_groups) {
        if (!g.alive) continue;
        const uint32_t children = g.anchor ? g.anchor->childrenVersion() : Transform::rootsVersion();
        g.scan = g.orphan || g.rescaled || g.membersDirty || children != g.childrenVersion;
        g.childrenVersion = children;
        g.membersDirty = false;
    }
    const uint32_t n = static_cast<uint32_t>(m_hot.size());
    for (uint32_t i = 0; i < n; ++i) {
        Hot& h = m_hot[i];
        Transform* t = h.transform;
        if (!t || !m_groups[h.group].scan) continue;
        // The transforms lie apart in memory; ask for one some slots ahead while this one is read
        // (its parent and version fields may sit on either of its first two lines).
        if (i + 16 < n)
            if (const char* ahead = reinterpret_cast<const char*>(m_hot[i + 16].transform)) {
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + 127);
            }
        Transform* parent = t->parent();
        if (parent != h.parent) {
            LeaveGroup(i);
            JoinGroup(i, parent);
            SetBody(i, FindBody(m_proxies[i].collider));
        }
        Group& g = m_groups[h.group];
        uint32_t rel = t->version() - g.anchorVersion;
        if (rel == h.relVersion && !g.rescaled && !h.dirty) continue;
        Proxy& p = m_proxies[i];
        h.relVersion = rel;
        h.dirty = false;
        p.lp = t->localPosition();
        p.lq = t->localRotation();
        p.ls = t->localScale();
        p.local =
            g.anchor
                ? physics::ShapeBoundsInParent(p.shape, g.frame, p.lp, p.lq, p.ls).Grown(MarginIn(g.frame))
                : physics::PlaceShape(p.shape, g.frame, p.lp, p.lq, p.ls)
                      .Bounds()
                      .Grown(Vector3::one() * physics::kScreenMargin);
        g.dirty = true;
    }
    for (Group& g : m_groups)
        if (g.alive) FinishGroup(g);
    ResolveAttachmentsIfDirty();
}

physics::WorldShape PhysicsSystem::WorldShapeOf(uint32_t id) const {
    const Proxy& p = m_proxies[id];
    return physics::PlaceShape(p.shape, m_groups[m_hot[id].group].frame, p.lp, p.lq, p.ls);
}
}  // namespace engine
