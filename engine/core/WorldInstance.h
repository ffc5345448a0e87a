#pragma once
// A class-level handle to the one live instance of a type, held by the current world: what a
// `static Instance` member is, without state shared between worlds. It reads as empty where no
// world runs or the world has none, exactly like an empty Ref.
#include <cassert>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

template <class T>
class WorldInstance {
public:
    T* get() const {
        const World* w = World::CurrentOrNull();
        const Held* h = w ? w->FindService<Held>() : nullptr;
        return h ? h->ref.get() : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    operator Ref<T>() const { return Ref<T>(get()); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    WorldInstance& operator=(T* p) {
        World::Current().Service<Held>().ref = p;
        return *this;
    }
    WorldInstance& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    void reset() {
        if (World* w = World::CurrentOrNull())
            if (Held* h = w->FindService<Held>()) h->ref.reset();
    }

private:
    struct Held {
        Ref<T> ref;
    };
    T* Checked() const {
        T* p = get();
        assert(p && "no live instance in this world");
        return p;
    }
};

}  // namespace engine
