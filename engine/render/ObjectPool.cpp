/*
 * Keeps template instances for reuse. Each template's free list holds the ones waiting, while
 * m_entries records built instances and whether they are handed out. Spawn pops a free instance or
 * calls Build, then places, activates and notifies it; Despawn notifies, deactivates and returns
 * it to the free list. Both containers hold Refs that are checked on use, so an object destroyed
 * elsewhere is not handed out again.
 */
#include "engine/render/ObjectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {

ObjectPool& ObjectPool::Current() {
    return World::Current().GetOrAddSystem<ObjectPool>();
}

uint64_t ObjectPool::Key(const GameObject* go) {
    // Generation 2 in slot 5 gives 0x200000005, so a later object in that slot with another
    // generation does not match the old entry.
    return (static_cast<uint64_t>(go->InstanceGeneration()) << 32) | go->InstanceSlot();
}

ObjectPool::TemplatePool& ObjectPool::PoolFor(std::string_view templateName) {
    auto it = m_pools.find(std::string(templateName));
    // References to unordered_map values survive later insertions, so Spawn and Prewarm can hold
    // the pool across Build.
    if (it == m_pools.end()) it = m_pools.emplace(std::string(templateName), TemplatePool{}).first;
    return it->second;
}

GameObject* ObjectPool::Build(std::string_view templateName, TemplatePool& tp) {
    GameObject* go = Templates::Instantiate(templateName, nullptr);
    if (!go) return nullptr;
    // Instances destroyed while handed out never come back; forget them now and then.
    if (++m_builds % 64 == 0) std::erase_if(m_entries, [](const auto& kv) { return !kv.second.object; });
    // Read from a freshly built instance, before any user of the pool can have rescaled it.
    if (!tp.scaleKnown) {
        tp.scale = go->transform->localScale();
        tp.scaleKnown = true;
    }
    m_entries[Key(go)] = Entry{Ref<GameObject>(go), std::string(templateName), false};
    return go;
}

GameObject* ObjectPool::Spawn(std::string_view templateName, Transform* parent) {
    return Spawn(templateName, Vector3::zero(), Quaternion::identity(), parent);
}

GameObject* ObjectPool::Spawn(std::string_view templateName, Vector3 position, Quaternion rotation,
                              Transform* parent) {
    TemplatePool& tp = PoolFor(templateName);
    GameObject* go = nullptr;
    // Takes the most recently returned instance first; dead ones met on the way are discarded for
    // good.
    while (!tp.free.empty() && !go) {
        go = tp.free.back().get();
        tp.free.pop_back();
        if (go && go->IsDestroying()) go = nullptr;
    }
    if (!go) go = Build(templateName, tp);
    if (!go) return nullptr;
    Entry& e = m_entries[Key(go)];
    e.spawned = true;
    go->transform->SetParent(parent, false);
    go->transform->SetLocalPosition(position);
    go->transform->SetLocalRotation(rotation);
    go->transform->SetLocalScale(tp.scale);
    go->SetActive(true);
    Notify(go, true);
    return go;
}

void ObjectPool::Despawn(GameObject* go) {
    if (!go || go->IsDestroying()) return;
    auto it = m_entries.find(Key(go));
    if (it == m_entries.end()) {
        Log::Warning("ObjectPool: '" + go->name + "' was not spawned from the pool; destroying it");
        engine::Destroy(go);
        return;
    }
    if (!it->second.spawned) return;
    // Cleared before the handlers run, so a nested Despawn of the same object returns above
    // instead of adding it to the free list twice.
    it->second.spawned = false;
    // Copied because a handler that spawns may insert into m_entries, and a rehash would
    // invalidate the iterator.
    std::string name = it->second.templateName;
    Notify(go, false);
    // A handler may have destroyed the object.
    if (go->IsDestroying()) return;
    go->SetActive(false);
    go->transform->SetParent(nullptr, false);
    PoolFor(name).free.emplace_back(go);
}

bool ObjectPool::IsSpawned(const GameObject* go) const {
    if (!go) return false;
    auto it = m_entries.find(Key(go));
    return it != m_entries.end() && it->second.spawned && it->second.object;
}

void ObjectPool::Prewarm(std::string_view templateName, int count) {
    TemplatePool& tp = PoolFor(templateName);
    while (CountDespawned(templateName) < count) {
        GameObject* go = Build(templateName, tp);
        // A failed build adds nothing to the count, so without this return the loop would not end.
        if (!go) return;
        go->SetActive(false);
        tp.free.emplace_back(go);
    }
}

int ObjectPool::CountDespawned(std::string_view templateName) {
    TemplatePool& tp = PoolFor(templateName);
    std::erase_if(tp.free, [](const Ref<GameObject>& r) { return !r || r->IsDestroying(); });
    return static_cast<int>(tp.free.size());
}

int ObjectPool::CountSpawned(std::string_view templateName) const {
    int n = 0;
    for (auto& [key, e] : m_entries)
        if (e.spawned && e.templateName == templateName && e.object && !e.object->IsDestroying()) ++n;
    return n;
}

void ObjectPool::Notify(GameObject* go, bool spawned) {
    std::vector<Component*> comps;
    go->GetComponentsInChildren<Component>(comps, true);
    for (Component* c : comps) {
        if (c->IsDestroying()) continue;
        if (auto* h = dynamic_cast<PoolItemHandler*>(c)) spawned ? h->OnSpawned() : h->OnDespawned();
    }
}

}  // namespace engine
