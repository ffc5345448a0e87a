#pragma once
// The physics step of a world. Each fixed step: bodies integrate (moves, forces, gravity, drag, the
// ground plane), shapes catch up with their transforms, overlapping pairs are found, and the trigger
// events gathered on the way are handed out after the search.
//
// Contacts. A pair of colliders is in contact when their shapes touch, at least one of them is a
// trigger, at least one has an attached rigid body, and they do not belong to the same body.
// Two solid colliders never report a contact (and do not push each other apart). OnTriggerEnter
// goes out in the step a contact starts, OnTriggerExit in the step it ends, to every behaviour of
// both objects (disabled behaviours included, so that a contact can enable one) and of the body's
// object when the collider sits below its body. A collider that is disabled, deactivated or
// destroyed while in contact just leaves: no exit event, as on the platform. Within one step an
// event is skipped once either collider has gone that way in an earlier event's handler.
//
// Broadphase. Shapes are kept in groups by parent transform, with their bounds in the parent's
// space, sorted along that group's longest axis. A parent that moves (a level sliding past the
// figure) moves its whole group without touching a single member's bounds; only a member that moves
// under its parent is re-sorted. The groups themselves are swept along world x, and only groups
// holding a body's collider look for pairs. Versions of the transforms tell what moved, so a still
// scene costs one comparison per collider.
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PairSet.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Collider;
class Rigidbody;
class Rigidbody2D;
class Transform;

class PhysicsSystem final : public WorldSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void FixedStep() override;

    Vector3 gravity{0.f, -9.81f, 0.f};
    Vector2 gravity2D{0.f, -9.81f};
    float groundHeight = 0.f;
    bool queriesHitTriggers = true;
    // Each collider as a step placed it afresh, by slot (a free slot has none), with its bounds
    // grown by the screening margin: what a plain pair search reads.
    struct PlacedCollider {
        Collider* collider = nullptr;
        Rigidbody* body = nullptr;
        physics::WorldShape shape;
        physics::Aabb bounds;
    };
    // A pair search in place of the broadphase, so that benchmarks can measure the broadphase
    // against plain searches and tests can check every search against the geometry. Each step it
    // is handed the placed colliders and passes each pair of slots that may touch to
    // ConsiderPlaced; the system keeps those that do as it keeps the broadphase's. Empty: the
    // broadphase.
    std::function<void(PhysicsSystem&, std::span<const PlacedCollider>)> pairSearch;
    // A pair of slots the search of this step found near; ignored outside a search.
    void ConsiderPlaced(uint32_t i, uint32_t j);

    // Brings every shape up to date with its transform (queries do this themselves).
    void SyncShapes();
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit);
    void OverlapSphere(Vector3 position, float radius, std::vector<Collider*>& out);

    // Contacts open after the last step.
    size_t ContactCount() const { return m_pairs.size(); }
    size_t ColliderCount() const { return m_liveProxies; }

    // World-space shape of a collider as its transform stands now.
    static physics::WorldShape ShapeOf(const Collider& c);
    // The frame a transform's local values are expressed in (identity for a root).
    static physics::Affine ParentFrame(const Transform* t);

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Rigidbody2D;

    // What the per-step scan of every collider reads, packed apart from the rest so that the scan
    // walks one small array.
    struct Hot {
        Transform* transform = nullptr;  // null while the slot is free
        Transform* parent = nullptr;
        uint32_t relVersion = 0;  // the transform's version less its group parent's
        int32_t group = -1;
        bool dirty = true;  // the shape or the group changed: recompute the bounds
    };
    struct Proxy {
        Collider* collider = nullptr;  // null while the slot is free
        Rigidbody* body = nullptr;
        physics::ShapeDesc shape;
        Vector3 lp;
        Quaternion lq;
        Vector3 ls;
        physics::Aabb local;    // bounds in the group's frame, grown by the screening margin
        uint32_t contacts = 0;  // open pairs it is part of
    };
    struct Entry {
        float min;
        uint32_t proxy;
    };
    struct Group {
        Transform* anchor = nullptr;  // null: the world group, for root colliders
        Ref<Transform> anchorRef;
        Transform* anchorParent = nullptr;
        uint32_t anchorVersion = 0;
        bool alive = false;
        bool dirty = true;
        bool rescaled = false;
        bool orphan = false;  // its parent was freed; the members are moving out
        bool moved = true;
        // Members joined or changed shape since the last sync.
        bool membersDirty = true;
        // This step's sync looks at the members (one of them may have changed).
        bool scan = true;
        uint32_t childrenVersion = 0;  // the anchor's (or the roots') when last scanned
        int axis = 0;
        int attached = 0;  // members with a body
        float maxExtent = 0.f;
        physics::Affine frame;
        std::vector<Entry> entries;
        physics::Aabb localBounds;
        physics::Aabb worldBounds;
    };
    struct Event {
        bool enter;
        Ref<Collider> a;
        Ref<Collider> b;
    };

    // Registration, from the components.
    void Add(Collider* c);
    void Remove(Collider* c);
    void ShapeChanged(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Add(Rigidbody2D* rb);
    void Remove(Rigidbody2D* rb);
    Rigidbody* AttachedBody(const Collider* c);

    void Integrate(float dt);
    void RestOnGround(Rigidbody* rb);
    void FindPairs();
    void Dispatch();

    void ResolveAttachmentsIfDirty();
    void SetBody(uint32_t proxy, Rigidbody* body);
    static Rigidbody* FindBody(const Collider* c);
    int32_t GroupFor(Transform* parent);
    void RefreshFrame(Group& g);
    void JoinGroup(uint32_t proxy, Transform* parent);
    void LeaveGroup(uint32_t proxy);
    void FinishGroup(Group& g);
    physics::WorldShape WorldShapeOf(uint32_t proxy) const;
    template <class F>
    void QueryGroup(const Group& g, const physics::Aabb& box, F&& fn) const;
    void CrossGroups(int32_t ga, int32_t gb);
    void SelfGroup(const Group& g);
    void PlaceAllShapes();
    void ConsiderPair(uint32_t i, uint32_t j, const physics::WorldShape* si, const physics::WorldShape* sj);
    void PurgePairs(uint32_t proxy);
    void ErasePair(uint64_t key);
    void Deliver(Collider* self, Collider* other, bool enter);
    static bool Alive(const Collider* c);

    std::vector<Proxy> m_proxies;
    std::vector<Hot> m_hot;  // by the same index
    std::vector<uint32_t> m_freeProxies;
    size_t m_liveProxies = 0;
    std::vector<Group> m_groups;
    std::vector<int32_t> m_freeGroups;
    std::unordered_map<const Transform*, int32_t> m_groupByParent;
    std::vector<int32_t> m_groupOrder;  // live groups by world min x
    bool m_groupOrderStale = true;

    std::vector<Rigidbody*> m_bodies;
    std::vector<Rigidbody2D*> m_bodies2D;
    bool m_attachmentsDirty = false;

    physics::PairSet m_pairs;
    uint32_t m_stamp = 0;
    std::vector<Event> m_events;
    std::vector<uint64_t> m_scratchKeys;
    std::vector<PlacedCollider> m_placed;
    bool m_searching = false;  // a pair search given from outside is running
};

}  // namespace engine
