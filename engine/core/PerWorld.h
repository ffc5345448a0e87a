#pragma once
// Values each world owns, for what used to be a process-wide static.
//
// WorldValue<T, Tag> is a class-level field (`static inline WorldValue<bool, Tag> Flag{false}`) whose
// value is the current world's: a world made in another starts with that one's value (unless
// Inherited is false: state of a run that a world beside it must not take over), any other world
// with the initial value, and where no world runs it reads as the initial value.
//
// LaunchValue<T> is what the program was started with (the device profile, the build settings, the
// preference store, the stand-ins' set-up): set before any world runs, it is the launch value. A world
// made in another takes a copy of that world's value when it is made; any other world takes a copy
// of the launch value the first time it asks. Set while a world runs, it changes that world's only.
#include "engine/core/World.h"

namespace engine {

template <class T, class Tag, bool Inherited = true>
class WorldValue {
public:
    constexpr explicit WorldValue(T initial = T{}) : m_initial(initial) {}

    operator T() const {
        const World* w = World::CurrentOrNull();
        const Held* h = w ? w->FindService<Held>() : nullptr;
        return h ? h->value : m_initial;
    }
    WorldValue& operator=(T value) {
        World& w = World::Current();
        if (Held* h = w.FindService<Held>()) {
            h->value = value;
        } else {
            if constexpr (Inherited) {
                static const bool registered = (World::AddInheritance(&Inherit), true);
                (void)registered;
            }
            w.SetService<Held>(Held{value});
        }
        return *this;
    }

private:
    static void Inherit(World& made, const World& from) {
        if (const Held* h = from.FindService<Held>()) made.SetService<Held>(Held{h->value});
    }
    struct Held {
        T value;
    };
    T m_initial;
};

template <class T>
class LaunchValue {
public:
    // The current world's copy, or the launch value where no world runs.
    static T& Current() {
        World* w = World::CurrentOrNull();
        if (!w) return Launch();
        if (Held* h = w->FindService<Held>()) return h->value;
        static const bool inherited = (World::AddInheritance(&Inherit), true);
        (void)inherited;
        return w->SetService<Held>(Held{Launch()}).value;
    }

private:
    static void Inherit(World& made, const World& from) {
        if (const Held* h = from.FindService<Held>()) made.SetService<Held>(Held{h->value});
    }

    struct Held {
        T value;
    };
    static T& Launch() {
        static T value{};
        return value;
    }
};

}  // namespace engine
