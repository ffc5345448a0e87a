#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

using physics::Aabb;
using physics::Affine;
using physics::WorldShape;

// Marks a member whose group's parent is gone; never equal to a real transform.
Transform* const kGoneParent = reinterpret_cast<Transform*>(uintptr_t{1});

float Keep(float drag, float dt) {
    return std::clamp(1.f - drag * dt, 0.f, 1.f);
}

bool SameScale(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

PhysicsSystem::PhysicsSystem() {
    // Group 0 holds the colliders on root objects, in world space.
    Group world;
    world.alive = true;
    m_groups.push_back(std::move(world));
    m_groupByParent.emplace(nullptr, 0);
}

PhysicsSystem::~PhysicsSystem() {
    // Components outliving the system (a world torn down mid-frame) must not call back into it.
    for (Proxy& p : m_proxies)
        if (p.collider) {
            p.collider->m_proxy = Collider::kNoProxy;
            p.collider->m_system = nullptr;
        }
    for (Rigidbody* rb : m_bodies) {
        rb->m_index = UINT32_MAX;
        rb->m_system = nullptr;
        rb->m_proxies.clear();
    }
    for (Rigidbody2D* rb : m_bodies2D) {
        rb->m_index = UINT32_MAX;
        rb->m_system = nullptr;
    }
}

Affine PhysicsSystem::ParentFrame(const Transform* t) {
    if (!t) return Affine{};
    return Affine::Make(t->position(), t->rotation(), t->lossyScale());
}

WorldShape PhysicsSystem::ShapeOf(const Collider& c) {
    const Transform* t = c.transform;
    return physics::PlaceShape(c.Describe(), ParentFrame(t->parent()), t->localPosition(), t->localRotation(),
                               t->localScale());
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::Add(Collider* c) {
    uint32_t id;
    if (!m_freeProxies.empty()) {
        id = m_freeProxies.back();
        m_freeProxies.pop_back();
    } else {
        id = static_cast<uint32_t>(m_proxies.size());
        m_proxies.emplace_back();
        m_hot.emplace_back();
    }
    Proxy& p = m_proxies[id];
    p = Proxy{};
    p.collider = c;
    m_hot[id] = Hot{};
    m_hot[id].transform = c->transform;
    p.shape = c->Describe();
    c->m_proxy = id;
    c->m_system = this;
    ++m_liveProxies;
    JoinGroup(id, c->transform->parent());
    SetBody(id, FindBody(c));
}

void PhysicsSystem::Remove(Collider* c) {
    uint32_t id = c->m_proxy;
    if (id == Collider::kNoProxy || id >= m_proxies.size() || m_proxies[id].collider != c) return;
    PurgePairs(id);
    SetBody(id, nullptr);
    LeaveGroup(id);
    m_proxies[id] = Proxy{};
    m_hot[id] = Hot{};
    m_freeProxies.push_back(id);
    --m_liveProxies;
    c->m_proxy = Collider::kNoProxy;
}

void PhysicsSystem::ShapeChanged(Collider* c) {
    uint32_t id = c->m_proxy;
    if (id == Collider::kNoProxy) return;
    m_proxies[id].shape = c->Describe();
    m_hot[id].dirty = true;
}

void PhysicsSystem::Add(Rigidbody* rb) {
    rb->m_index = static_cast<uint32_t>(m_bodies.size());
    rb->m_system = this;
    m_bodies.push_back(rb);
    m_attachmentsDirty = true;
}

void PhysicsSystem::Remove(Rigidbody* rb) {
    uint32_t i = rb->m_index;
    if (i >= m_bodies.size() || m_bodies[i] != rb) return;
    // Its colliders lose the body now; the next resolution finds them a parent's body, if any.
    while (!rb->m_proxies.empty()) SetBody(rb->m_proxies.back(), nullptr);
    m_bodies[i] = m_bodies.back();
    m_bodies[i]->m_index = i;
    m_bodies.pop_back();
    rb->m_index = UINT32_MAX;
    m_attachmentsDirty = true;
}

void PhysicsSystem::Add(Rigidbody2D* rb) {
    rb->m_index = static_cast<uint32_t>(m_bodies2D.size());
    rb->m_system = this;
    m_bodies2D.push_back(rb);
}

void PhysicsSystem::Remove(Rigidbody2D* rb) {
    uint32_t i = rb->m_index;
    if (i >= m_bodies2D.size() || m_bodies2D[i] != rb) return;
    m_bodies2D[i] = m_bodies2D.back();
    m_bodies2D[i]->m_index = i;
    m_bodies2D.pop_back();
    rb->m_index = UINT32_MAX;
}

Rigidbody* PhysicsSystem::FindBody(const Collider* c) {
    for (const Transform* t = c->transform; t; t = t->parent())
        for (auto& comp : t->gameObject->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb && !rb->IsDestroying() && rb->m_index != UINT32_MAX)
                return rb;
    return nullptr;
}

Rigidbody* PhysicsSystem::AttachedBody(const Collider* c) {
    ResolveAttachmentsIfDirty();
    return c->m_proxy == Collider::kNoProxy ? FindBody(c) : m_proxies[c->m_proxy].body;
}

void PhysicsSystem::SetBody(uint32_t id, Rigidbody* body) {
    Proxy& p = m_proxies[id];
    if (p.body == body) return;
    Group& g = m_groups[m_hot[id].group];
    if (p.body) {
        std::erase(p.body->m_proxies, id);
        --g.attached;
    }
    p.body = body;
    if (body) {
        body->m_proxies.push_back(id);
        ++g.attached;
    }
}

void PhysicsSystem::ResolveAttachmentsIfDirty() {
    if (!m_attachmentsDirty) return;
    m_attachmentsDirty = false;
    for (uint32_t i = 0; i < m_proxies.size(); ++i)
        if (m_proxies[i].collider) SetBody(i, FindBody(m_proxies[i].collider));
}

void PhysicsSystem::PurgePairs(uint32_t id) {
    if (m_pairs.size() == 0) return;
    m_scratchKeys.clear();
    for (const auto& e : m_pairs.slots())
        if (e.key != physics::PairSet::kEmpty &&
            (physics::PairSet::First(e.key) == id || physics::PairSet::Second(e.key) == id))
            m_scratchKeys.push_back(e.key);
    for (uint64_t k : m_scratchKeys) m_pairs.Erase(k);
}

// ---------------------------------------------------------------- groups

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
    const uint32_t n = static_cast<uint32_t>(m_hot.size());
    for (uint32_t i = 0; i < n; ++i) {
        Hot& h = m_hot[i];
        Transform* t = h.transform;
        if (!t) continue;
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
        p.local = g.anchor ? physics::ShapeBoundsInParent(p.shape, g.frame, p.lp, p.lq, p.ls)
                           : physics::PlaceShape(p.shape, g.frame, p.lp, p.lq, p.ls).Bounds();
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

template <class F>
void PhysicsSystem::QueryGroup(const Group& g, const Aabb& box, F&& fn) const {
    const int axis = g.axis;
    const float lo = box.min[axis] - g.maxExtent;
    const float hi = box.max[axis];
    auto it = std::lower_bound(g.entries.begin(), g.entries.end(), lo,
                               [](const Entry& e, float v) { return e.min < v; });
    for (; it != g.entries.end() && it->min <= hi; ++it)
        if (m_proxies[it->proxy].local.Overlaps(box)) fn(it->proxy);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::FixedStep() {
    const float dt = World::Current().time().fixedDeltaTime;
    ResolveAttachmentsIfDirty();
    Integrate(dt);
    SyncShapes();
    FindPairs();
    Dispatch();
}

void PhysicsSystem::Integrate(float dt) {
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody* rb = m_bodies[i];
        Transform* t = rb->transform;
        if (rb->m_hasMovePosition) t->SetPosition(rb->m_movePosition);
        if (rb->m_hasMoveRotation) t->SetRotation(rb->m_moveRotation);
        rb->m_hasMovePosition = rb->m_hasMoveRotation = false;
        if (rb->isKinematic) {
            rb->m_pendingAcceleration = {};
            continue;
        }
        Vector3 a = rb->m_pendingAcceleration + (rb->useGravity ? gravity : Vector3::zero());
        rb->m_pendingAcceleration = {};
        rb->velocity = (rb->velocity + a * dt) * Keep(rb->drag, dt);
        if (rb->velocity.sqrMagnitude() > 0.f) t->SetPosition(t->position() + rb->velocity * dt);
        if (rb->angularVelocity.sqrMagnitude() > 0.f) {
            rb->angularVelocity *= Keep(rb->angularDrag, dt);
            float rad = rb->angularVelocity.magnitude() * dt;
            if (rad > 0.f)
                t->SetRotation(Quaternion::AngleAxis(rad * Mathf::Rad2Deg, rb->angularVelocity) *
                               t->rotation());
        }
        RestOnGround(rb);
    }
    for (size_t i = 0; i < m_bodies2D.size(); ++i) {
        Rigidbody2D* rb = m_bodies2D[i];
        if (rb->m_hasMovePosition) rb->SetPosition(rb->m_movePosition);
        rb->m_hasMovePosition = false;
        if (rb->isKinematic) {
            rb->m_pendingAcceleration = {};
            continue;
        }
        Vector2 a = rb->m_pendingAcceleration + gravity2D * rb->gravityScale;
        rb->m_pendingAcceleration = {};
        rb->velocity = (rb->velocity + a * dt) * Keep(rb->drag, dt);
        if (rb->velocity.sqrMagnitude() > 0.f) rb->SetPosition(rb->position() + rb->velocity * dt);
    }
}

void PhysicsSystem::RestOnGround(Rigidbody* rb) {
    Transform* t = rb->transform;
    float bottom;
    if (rb->m_proxies.empty()) {
        bottom = t->position().y;
    } else {
        bottom = INFINITY;
        for (uint32_t id : rb->m_proxies)
            bottom = std::min(bottom, ShapeOf(*m_proxies[id].collider).Bounds().min.y);
    }
    if (bottom >= groundHeight) return;
    t->SetPosition(t->position() + Vector3(0.f, groundHeight - bottom, 0.f));
    if (rb->velocity.y < 0.f) rb->velocity.y = 0.f;
}

void PhysicsSystem::ConsiderPair(uint32_t i, uint32_t j, const WorldShape* si, const WorldShape* sj) {
    const Proxy& p = m_proxies[i];
    const Proxy& q = m_proxies[j];
    if (p.body == q.body) return;  // both without a body, or parts of one body
    if (!p.collider->isTrigger && !q.collider->isTrigger) return;
    WorldShape a = si ? *si : WorldShapeOf(i);
    WorldShape b = sj ? *sj : WorldShapeOf(j);
    if (!physics::Overlap(a, b)) return;
    uint64_t key = physics::PairSet::Key(i, j);
    if (m_pairs.Mark(key, m_stamp)) {
        uint32_t lo = std::min(i, j), hi = std::max(i, j);
        m_events.push_back({true, m_proxies[lo].collider, m_proxies[hi].collider});
    }
}

void PhysicsSystem::CrossGroups(int32_t ga, int32_t gb) {
    const Group* s = &m_groups[ga];
    const Group* l = &m_groups[gb];
    if (s->entries.size() > l->entries.size()) std::swap(s, l);
    for (const Entry& e : s->entries) {
        uint32_t i = e.proxy;
        if (!m_proxies[i].body && l->attached == 0) continue;
        WorldShape ws = WorldShapeOf(i);
        Aabb wb = ws.Bounds();
        if (!wb.Overlaps(l->worldBounds)) continue;
        Aabb box = l->anchor ? l->frame.WorldToLocal(wb) : wb;
        QueryGroup(*l, box, [&](uint32_t j) { ConsiderPair(i, j, &ws, nullptr); });
    }
}

void PhysicsSystem::SelfGroup(const Group& g) {
    const int axis = g.axis;
    const size_t n = g.entries.size();
    for (size_t k = 0; k < n; ++k) {
        uint32_t i = g.entries[k].proxy;
        const Proxy& p = m_proxies[i];
        const float reach = p.local.max[axis];
        for (size_t m = k + 1; m < n && g.entries[m].min <= reach; ++m) {
            uint32_t j = g.entries[m].proxy;
            const Proxy& q = m_proxies[j];
            if (p.body == q.body) continue;
            if (p.local.Overlaps(q.local)) ConsiderPair(i, j, nullptr, nullptr);
        }
    }
}

void PhysicsSystem::AllPairs() {
    const uint32_t n = static_cast<uint32_t>(m_proxies.size());
    m_allShapes.resize(n);
    m_allBounds.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        if (m_proxies[i].collider) {
            m_allShapes[i] = WorldShapeOf(i);
            m_allBounds[i] = m_allShapes[i].Bounds();
        }
    for (uint32_t i = 0; i < n; ++i) {
        if (!m_proxies[i].collider) continue;
        for (uint32_t j = i + 1; j < n; ++j)
            if (m_proxies[j].collider && m_allBounds[i].Overlaps(m_allBounds[j]))
                ConsiderPair(i, j, &m_allShapes[i], &m_allShapes[j]);
    }
}

void PhysicsSystem::FindPairs() {
    ++m_stamp;
    if (testAllPairs) {
        AllPairs();
    } else {
        if (m_groupOrderStale) {
            m_groupOrderStale = false;
            m_groupOrder.clear();
            for (int32_t gi = 0; gi < static_cast<int32_t>(m_groups.size()); ++gi)
                if (m_groups[gi].alive) m_groupOrder.push_back(gi);
        }
        auto minX = [&](int32_t gi) { return m_groups[gi].worldBounds.min.x; };
        for (size_t i = 1; i < m_groupOrder.size(); ++i) {
            int32_t g = m_groupOrder[i];
            size_t j = i;
            while (j > 0 && minX(m_groupOrder[j - 1]) > minX(g)) {
                m_groupOrder[j] = m_groupOrder[j - 1];
                --j;
            }
            m_groupOrder[j] = g;
        }
        const size_t n = m_groupOrder.size();
        for (size_t i = 0; i < n; ++i) {
            const Group& a = m_groups[m_groupOrder[i]];
            if (a.entries.empty()) continue;
            if (a.attached > 0) SelfGroup(a);
            for (size_t j = i + 1; j < n; ++j) {
                const Group& b = m_groups[m_groupOrder[j]];
                if (b.worldBounds.min.x > a.worldBounds.max.x) break;
                if (b.entries.empty() || (a.attached == 0 && b.attached == 0)) continue;
                if (a.worldBounds.Overlaps(b.worldBounds)) CrossGroups(m_groupOrder[i], m_groupOrder[j]);
            }
        }
    }
    // Pairs not seen in this step have come apart.
    m_scratchKeys.clear();
    for (const auto& e : m_pairs.slots())
        if (e.key != physics::PairSet::kEmpty && e.stamp != m_stamp) m_scratchKeys.push_back(e.key);
    for (uint64_t k : m_scratchKeys) {
        m_pairs.Erase(k);
        m_events.push_back({false, m_proxies[physics::PairSet::First(k)].collider,
                            m_proxies[physics::PairSet::Second(k)].collider});
    }
}

bool PhysicsSystem::Alive(const Collider* c) {
    return c && c->IsSimulated() && !c->IsDestroying() && !c->gameObject->IsDestroying() &&
           c->gameObject->activeInHierarchy();
}

void PhysicsSystem::Deliver(Collider* self, Collider* other, bool enter) {
    GameObject* targets[2] = {self->gameObject, nullptr};
    if (Rigidbody* rb = AttachedBody(self); rb && rb->gameObject != self->gameObject)
        targets[1] = rb->gameObject;
    for (GameObject* go : targets) {
        if (!go) continue;
        // Index loop: a handler may add components.
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (c->IsDestroying()) continue;
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!b) continue;
            if (enter)
                GuardHook("OnTriggerEnter", b, [&] { b->OnTriggerEnter(other); });
            else
                GuardHook("OnTriggerExit", b, [&] { b->OnTriggerExit(other); });
        }
    }
}

void PhysicsSystem::Dispatch() {
    // Handlers cannot add events (only the search does), so the list holds still while it is read.
    for (size_t k = 0; k < m_events.size(); ++k) {
        const Event e = m_events[k];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!Alive(a) || !Alive(b)) continue;
        Deliver(a, b, e.enter);
        if (!Alive(a) || !Alive(b)) continue;
        Deliver(b, a, e.enter);
    }
    m_events.clear();
}

// ---------------------------------------------------------------- queries

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) {
    Vector3 dir = direction.normalized();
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

void PhysicsSystem::OverlapSphere(Vector3 position, float radius, std::vector<Collider*>& out) {
    SyncShapes();
    WorldShape sphere;
    sphere.type = physics::ShapeType::Sphere;
    sphere.center = position;
    sphere.radius = std::fabs(radius);
    Aabb sb = sphere.Bounds();
    for (const Group& g : m_groups) {
        if (!g.alive || g.entries.empty() || !sb.Overlaps(g.worldBounds)) continue;
        Aabb box = g.anchor ? g.frame.WorldToLocal(sb) : sb;
        QueryGroup(g, box, [&](uint32_t j) {
            const Proxy& p = m_proxies[j];
            if (!queriesHitTriggers && p.collider->isTrigger) return;
            if (physics::Overlap(sphere, WorldShapeOf(j))) out.push_back(p.collider);
        });
    }
}

}  // namespace engine
