/*
 * Keeps the tables a physics step works on: colliders in slots whose numbers hold while they are
 * registered, bodies in packed arrays, and the links from each collider to its body and broadphase
 * group. Adding or removing a 3D body marks the links stale, and they are resolved again before a
 * step, a shape sync or a body lookup uses them.
 */
#include "engine/physics/PhysicsSystem.h"

// Registration of colliders and bodies, and the order of one step. The step's parts live in files
// of their own: PhysicsIntegrate.cpp, PhysicsBroadphase.cpp, PhysicsPairs.cpp (search and
// events) and PhysicsQueries.cpp.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

using physics::Affine;
using physics::WorldShape;

}  // namespace

PhysicsSystem::PhysicsSystem() {
    // Group 0 holds the colliders on root objects, in world space.
    Group world;
    world.alive = true;
    m_groups.push_back(std::move(world));
    // With null mapped here, GroupFor finds the group of root objects at once and does not read
    // the parent of a null transform.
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

// Reads the live transforms instead of the slot's cached values, so it needs no SyncShapes first.
WorldShape PhysicsSystem::ShapeOf(const Collider& c) {
    const Transform* t = c.transform;
    return physics::PlaceShape(c.Describe(), ParentFrame(t->parent()), t->localPosition(), t->localRotation(),
                               t->localScale());
}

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
    // The group comes first because SetBody counts the member in the group its slot names. The
    // slot's body is still null here, so JoinGroup leaves attached alone and SetBody adds the one.
    JoinGroup(id, c->transform->parent());
    SetBody(id, FindBody(c));
}

void PhysicsSystem::Remove(Collider* c) {
    uint32_t id = c->m_proxy;
    if (id == Collider::kNoProxy || id >= m_proxies.size() || m_proxies[id].collider != c) return;
    // The order matters: contacts go before the slot can be reused, or the next collider in it
    // would inherit them, and SetBody needs the group index that LeaveGroup resets to -1. Contacts
    // purged this way queue no exit event.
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
    // Both marks are needed: membersDirty makes the next SyncShapes scan the group, and dirty
    // stops it from skipping this member, whose transform version may not have changed.
    m_hot[id].dirty = true;
    m_groups[m_hot[id].group].membersDirty = true;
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
    // The last body fills the gap: removing index 1 of 4 moves body 3 to 1. The removed body's own
    // index is reset afterwards, because when it is itself the last one the line below writes to
    // it.
    m_bodies[i] = m_bodies.back();
    m_bodies[i]->m_index = i;
    m_bodies.pop_back();
    rb->m_index = UINT32_MAX;
    m_attachmentsDirty = true;
}

// No collider links to a 2D body, so the attachments stay valid.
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

// Walks up from the collider's own object, so the nearest body wins. Bodies being destroyed or not
// registered are passed over, and the search goes on to the parents.
Rigidbody* PhysicsSystem::FindBody(const Collider* c) {
    for (const Transform* t = c->transform; t; t = t->parent())
        for (auto& comp : t->gameObject->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb && !rb->IsDestroying() && rb->m_index != UINT32_MAX)
                return rb;
    return nullptr;
}

// A collider without a slot has no cached body, so its hierarchy is searched on each call.
Rigidbody* PhysicsSystem::AttachedBody(const Collider* c) {
    ResolveAttachmentsIfDirty();
    return c->m_proxy == Collider::kNoProxy ? FindBody(c) : m_proxies[c->m_proxy].body;
}

// Changes the slot's body, the body's collider list and the group's attached count together. The
// pair search skips groups by that count, so a stale zero would lose contacts. The slot must be in
// a group when this is called.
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

void PhysicsSystem::FixedStep() {
    const float dt = World::Current().time().fixedDeltaTime;
    // Integrate reads each body's collider list to find its lowest point, so the links must be
    // current first.
    ResolveAttachmentsIfDirty();
    Integrate(dt);
    // Comes after the moves, so that the pair search sees where the bodies stand now.
    SyncShapes();
    FindPairs();
    // Handlers run last, when the search is done walking the groups and pairs that they may
    // change.
    Dispatch();
}

}  // namespace engine
