#pragma once
// One instance per type and world, made only by Create. A class with a non-public constructor
// befriends GGame::Singleton<itself>. The instance is the current world's, and goes with it.
#include <memory>

#include "engine/core/World.h"

namespace GGame {

template <class T>
class Singleton {
public:
    // A new T, replacing any earlier one. A replaced T lives on while someone still shares it.
    static T* Create() {
        Held().reset(new T());
        return Held().get();
    }
    // None before Create; it never creates one by itself.
    static T* Instance() {
        const engine::World* w = engine::World::CurrentOrNull();
        const Slot* s = w ? w->FindService<Slot>() : nullptr;
        return s ? s->instance.get() : nullptr;
    }
    // The current T as a shared owner, for holders that must keep it past a later Create or Destroy.
    static std::shared_ptr<T> Shared() {
        const engine::World* w = engine::World::CurrentOrNull();
        const Slot* s = w ? w->FindService<Slot>() : nullptr;
        return s ? s->instance : nullptr;
    }
    static void Destroy() {
        if (engine::World* w = engine::World::CurrentOrNull())
            if (Slot* s = w->FindService<Slot>()) s->instance.reset();
    }

private:
    struct Slot {
        std::shared_ptr<T> instance;
    };
    static std::shared_ptr<T>& Held() { return engine::World::Current().Service<Slot>().instance; }
};

}  // namespace GGame
