#pragma once
// The object pool: instances of named templates (engine::Templates) that are hidden when given
// back and shown again when asked for, instead of being destroyed and built anew.
//
// Spawn takes a kept instance of the template (or builds one), puts it under the parent at the
// given local position and rotation with the template root's own scale, activates it (its
// behaviours get OnEnable) and then tells every PoolItemHandler in its hierarchy OnSpawned.
// Despawn tells them OnDespawned (the place to reset state), deactivates the object, moves it to
// the scene root and keeps it. Destroyed instances simply drop out of the pool.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class GameObject;
class Transform;

// Components of a pooled object that want to hear about it being handed out or given back.
class PoolItemHandler {
public:
    virtual ~PoolItemHandler() = default;
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
};

class ObjectPool : public WorldSystem {
public:
    // The pool of the current world.
    static ObjectPool& Current();

    // None (logged by the template registry) for an unknown template name.
    GameObject* Spawn(std::string_view templateName, Transform* parent = nullptr);
    GameObject* Spawn(std::string_view templateName, Vector3 position, Quaternion rotation,
                      Transform* parent = nullptr);
    // Gives an object back. An object the pool did not hand out is destroyed (with a warning),
    // since nothing would ever take it again; one already given back is left alone.
    void Despawn(GameObject* go);
    // Handed out by the pool and not given back.
    bool IsSpawned(const GameObject* go) const;
    // Builds instances until count are kept for the template.
    void Prewarm(std::string_view templateName, int count);
    // Kept (despawned, alive) instances of a template.
    int CountDespawned(std::string_view templateName);
    // Handed-out instances that are still alive.
    int CountSpawned(std::string_view templateName) const;

private:
    struct Entry {
        Ref<GameObject> object;
        std::string templateName;
        bool spawned = false;
    };
    struct TemplatePool {
        std::vector<Ref<GameObject>> free;
        // The template root's local scale, given back to every spawn.
        Vector3 scale = Vector3::one();
        bool scaleKnown = false;
    };
    GameObject* Build(std::string_view templateName, TemplatePool& tp);
    TemplatePool& PoolFor(std::string_view templateName);
    static void Notify(GameObject* go, bool spawned);
    static uint64_t Key(const GameObject* go);

    std::unordered_map<std::string, TemplatePool> m_pools;
    // By the object's slot and generation.
    std::unordered_map<uint64_t, Entry> m_entries;
    uint32_t m_builds = 0;
};

}  // namespace engine
