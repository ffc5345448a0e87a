// The pair search (the broadphase's groups, or a search given from outside), the contacts open
// between steps, and the trigger events handed out after the search.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/HookGuard.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBroadphase.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

using physics::Aabb;
using physics::WorldShape;

}  // namespace

void PhysicsSystem::ErasePair(uint64_t key) {
    m_pairs.Erase(key);
    --m_proxies[physics::PairSet::First(key)].contacts;
    --m_proxies[physics::PairSet::Second(key)].contacts;
}

void PhysicsSystem::PurgePairs(uint32_t id) {
    // A level torn down removes hundreds of colliders, nearly all of them touching nothing.
    if (m_proxies[id].contacts == 0) return;
    m_scratchKeys.clear();
    for (const auto& e : m_pairs.slots())
        if (e.key != physics::PairSet::kEmpty &&
            (physics::PairSet::First(e.key) == id || physics::PairSet::Second(e.key) == id))
            m_scratchKeys.push_back(e.key);
    for (uint64_t k : m_scratchKeys) ErasePair(k);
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
        ++m_proxies[i].contacts;
        ++m_proxies[j].contacts;
        uint32_t lo = std::min(i, j), hi = std::max(i, j);
        m_events.push_back({true, m_proxies[lo].collider, m_proxies[hi].collider});
    }
}

void PhysicsSystem::CrossGroups(int32_t ga, int32_t gb) {
    const Group* s = &m_groups[ga];
    const Group* l = &m_groups[gb];
    if (s->entries.size() > l->entries.size()) std::swap(s, l);
    // Nothing of the larger group near the smaller one as a whole: one search of its sorted axis.
    const Aabb near = l->anchor ? l->frame.WorldToLocal(s->worldBounds) : s->worldBounds;
    bool any = false;
    QueryGroup(*l, near, [&](uint32_t) { any = true; });
    if (!any) return;
    // Members are first tested by their cached bounds in their own group's frame; the world shape,
    // the costly part, is placed only for a member that meets a candidate.
    const Aabb other = s->anchor ? s->frame.WorldToLocal(l->worldBounds) : l->worldBounds;
    for (const Entry& e : s->entries) {
        uint32_t i = e.proxy;
        const Proxy& p = m_proxies[i];
        if (!p.body && l->attached == 0) continue;
        if (!p.local.Overlaps(other)) continue;
        Aabb wb = s->anchor ? s->frame.LocalToWorld(p.local) : p.local;
        if (!wb.Overlaps(l->worldBounds)) continue;
        Aabb box = l->anchor ? l->frame.WorldToLocal(wb) : wb;
        WorldShape ws;
        bool placed = false;
        QueryGroup(*l, box, [&](uint32_t j) {
            const Proxy& q = m_proxies[j];
            if (p.body == q.body || (!p.collider->isTrigger && !q.collider->isTrigger)) return;
            if (!placed) {
                ws = WorldShapeOf(i);
                placed = true;
            }
            ConsiderPair(i, j, &ws, nullptr);
        });
    }
}

void PhysicsSystem::SelfGroup(const Group& g) {
    const int axis = g.axis;
    const size_t n = g.entries.size();
    // Members that are all parts of one body (the blocks of a wall) never pair with each other.
    if (n > 0) {
        Rigidbody* first = m_proxies[g.entries[0].proxy].body;
        bool oneBody = first != nullptr;
        for (size_t k = 1; k < n && oneBody; ++k) oneBody = m_proxies[g.entries[k].proxy].body == first;
        if (oneBody) return;
    }
    // Nor do members that are all solid (the parts of a figure, each a body of its own).
    bool anyTrigger = false;
    for (size_t k = 0; k < n && !anyTrigger; ++k)
        anyTrigger = m_proxies[g.entries[k].proxy].collider->isTrigger;
    if (!anyTrigger) return;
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

void PhysicsSystem::PlaceAllShapes() {
    const uint32_t n = static_cast<uint32_t>(m_proxies.size());
    m_placed.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        PlacedCollider& placed = m_placed[i];
        placed.collider = m_proxies[i].collider;
        placed.body = m_proxies[i].body;
        if (!placed.collider) continue;
        placed.shape = WorldShapeOf(i);
        placed.bounds = placed.shape.Bounds().Grown(Vector3::one() * physics::kScreenMargin);
    }
}

void PhysicsSystem::ConsiderPlaced(uint32_t i, uint32_t j) {
    if (!m_searching || i == j || i >= m_placed.size() || j >= m_placed.size()) return;
    if (!m_placed[i].collider || !m_placed[j].collider) return;
    ConsiderPair(i, j, &m_placed[i].shape, &m_placed[j].shape);
}

void PhysicsSystem::FindPairs() {
    ++m_stamp;
    if (pairSearch) {
        PlaceAllShapes();
        m_searching = true;
        pairSearch(*this, m_placed);
        m_searching = false;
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
    // Pairs not seen in this step have come apart. Most steps end none, and then the table, as large
    // as the most contacts ever open at once, is not scanned.
    if (m_pairs.StampedCount(m_stamp) == m_pairs.size()) return;
    m_scratchKeys.clear();
    for (const auto& e : m_pairs.slots())
        if (e.key != physics::PairSet::kEmpty && e.stamp != m_stamp) m_scratchKeys.push_back(e.key);
    for (uint64_t k : m_scratchKeys) {
        ErasePair(k);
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
            if (c->IsDestroying() || !c->IsBehaviour()) continue;
            auto* b = static_cast<Behaviour*>(c);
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

}  // namespace engine
