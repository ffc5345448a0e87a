#pragma once
// Base of everything that lives in the world, and the generational weak handle that refers to it.
#include <cassert>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t InstanceSlot() const { return m_slot; }
    uint32_t InstanceGeneration() const { return m_generation; }

private:
    uint32_t m_slot;
    uint32_t m_generation;
};

// Slot table behind Ref<T>: a slot's generation is bumped when its object is freed, so every
// handle taken before reads as empty afterwards and a reused slot never answers an old handle.
class ObjectRegistry {
public:
    // Inline: every handle dereference comes through here, many times a frame.
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        if (slot >= s_count) return nullptr;
        const Slot& s = s_slots[slot];
        return s.generation == generation ? s.obj : nullptr;
    }
    static size_t LiveCount();

    struct Slot {
        Object* obj = nullptr;
        uint32_t generation = 1;
    };

private:
    friend class Object;
    static void Add(Object* obj, uint32_t& slot, uint32_t& generation);
    static void Remove(uint32_t slot);
    // A view of the table kept in Object.cpp, refreshed whenever the table grows.
    static inline const Slot* s_slots = nullptr;
    static inline uint32_t s_count = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            m_slot = p->InstanceSlot();
            m_generation = p->InstanceGeneration();
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        Object* o = ObjectRegistry::Resolve(m_slot, m_generation);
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

    uint32_t m_slot = UINT32_MAX;
    uint32_t m_generation = 0;
};

}  // namespace engine
