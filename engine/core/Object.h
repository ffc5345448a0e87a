#pragma once
// Base of everything that lives in a world, and the generational weak handle that refers to it.
#include <cassert>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t InstanceSlot() const { return m_slot; }
    uint32_t InstanceGeneration() const { return m_generation; }
    // The key of the world the object lives in (see ObjectRegistry).
    uint32_t InstanceWorld() const { return m_world; }

private:
    uint32_t m_world;
    uint32_t m_slot;
    uint32_t m_generation;
};

// A world's slot table: a slot's generation is bumped when its object is freed, so every handle
// taken before reads as empty afterwards and a reused slot never answers an old handle.
class ObjectTable {
public:
    struct Slot {
        Object* obj = nullptr;
        uint32_t generation = 1;
    };
    size_t LiveCount() const { return m_live; }

private:
    friend class ObjectRegistry;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeList;
    size_t m_live = 0;
};

// Which world each handle belongs to. A world key holds the world's index in its low 16 bits and
// the index's generation in its high 16 bits, so a handle of a dropped world never answers for a
// world made later at the same index; key 0 is no world. Handles resolve only in the current world:
// one of another world, or of a world that is gone, reads as empty (and is reported in debug
// builds, since going through it is a bug of the caller).
class ObjectRegistry {
public:
    // Inline: every handle dereference comes through here, many times a frame.
    static Object* Resolve(uint32_t world, uint32_t slot, uint32_t generation) {
        if (world != s_world) return OtherWorld(world);
        return Resolve(slot, generation);
    }
    // In the current world, for tables that are per world themselves (a world's tweens).
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        if (slot >= s_count) return nullptr;
        const ObjectTable::Slot& s = s_slots[slot];
        return s.generation == generation ? s.obj : nullptr;
    }
    // Live objects of the current world.
    static size_t LiveCount();
    static uint32_t CurrentWorld() { return s_world; }

private:
    friend class Object;
    friend class World;
    static void Add(Object* obj, uint32_t& world, uint32_t& slot, uint32_t& generation);
    static void Remove(uint32_t world, uint32_t slot);
    static Object* OtherWorld(uint32_t world);
    // A world's table joins under a fresh key, and leaves when the world goes.
    static uint32_t Open(ObjectTable* table);
    static void Close(uint32_t world);
    // Which world's table handles resolve in; 0 for none.
    static void MakeCurrent(uint32_t world);
    static void RefreshView();

    // A view of the current world's table, refreshed whenever it changes or grows.
    static inline const ObjectTable::Slot* s_slots = nullptr;
    static inline uint32_t s_count = 0;
    static inline uint32_t s_world = 0;
    static inline ObjectTable* s_table = nullptr;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            m_world = p->InstanceWorld();
            m_slot = p->InstanceSlot();
            m_generation = p->InstanceGeneration();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        Object* o = ObjectRegistry::Resolve(m_world, m_slot, m_generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    // Test the handle first: going through one to a freed or missing object is a bug.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    // By what they refer to now: handles to freed objects equal empty ones, as they read.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { *this = Ref(); }

private:
    T* Checked() const {
        T* p = get();
        assert(p && "handle to a freed or missing object");
        return p;
    }

    uint32_t m_world = 0;
    uint32_t m_slot = UINT32_MAX;
    uint32_t m_generation = 0;
};

}  // namespace engine
