/*
 * Builds, unloads and switches a world's scenes, and keeps the builders that scenes and templates
 * are made from. The builder maps are shared by the whole process, while scenes, listeners and
 * queued requests belong to one World. LoadScene and UnloadScene only queue a request with the
 * current world; ApplySceneChanges later works through the queue in order, using UnloadNow and
 * BuildScene. m_scenes owns the scenes and the active scene is a bare pointer to one of them, so
 * it must be replaced when that scene is erased.
 */
#include "engine/core/SceneManager.h"

#include <exception>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Registries {
    std::map<std::string, SceneBuilder, std::less<>> scenes;
    std::map<std::string, TemplateBuilder, std::less<>> templates;
};
// Made on first use, so static initialisers in other source files can register builders whatever
// order they run in.
Registries& registries() {
    static Registries r;
    return r;
}
}  // namespace

// ---------------------------------------------------------------- scenes

void World::AddRoot(GameObject* go, Scene* s) {
    go->m_scene = s;
    s->roots.push_back(go);
}

void World::RemoveRoot(GameObject* go) {
    if (go->m_scene) std::erase(go->m_scene->roots, go);
    go->m_scene = nullptr;
}

// Made on first need and then kept: Single loads and unloads by name both skip a persistent scene,
// so m_persistent stays valid through them.
Scene& World::persistentScene() {
    if (!m_persistent) {
        auto s = std::make_unique<Scene>();
        s->name = "DontDestroyOnLoad";
        s->handle = m_nextSceneHandle++;
        s->isLoaded = true;
        s->persistent = true;
        m_persistent = s.get();
        m_scenes.push_back(std::move(s));
    }
    return *m_persistent;
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go->transform->root()->gameObject;
    if (root != go)
        Log::Warning("DontDestroyOnLoad works on root objects; keeping the whole hierarchy of '" +
                     root->name + "'");
    // Before the persistent scene exists, a root without a scene has null on both sides; the
    // second test stops that from counting as already kept.
    if (root->m_scene == m_persistent && m_persistent) return;
    RemoveRoot(root);
    AddRoot(root, &persistentScene());
}

void World::QueueSceneLoad(std::string name, LoadSceneMode mode) {
    m_pendingScenes.push_back({std::move(name), false, mode});
}
void World::QueueSceneUnload(std::string name) {
    m_pendingScenes.push_back({std::move(name), true, {}});
}

int World::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn) {
    // One list and one id counter serve both kinds of listener, with the unused callback left
    // null, so RemoveSceneListener needs only the id.
    m_sceneListeners.push_back({m_nextListener, std::move(fn), nullptr});
    return m_nextListener++;
}
int World::AddSceneUnloaded(std::function<void(Scene&)> fn) {
    m_sceneListeners.push_back({m_nextListener, nullptr, std::move(fn)});
    return m_nextListener++;
}
void World::RemoveSceneListener(int id) {
    std::erase_if(m_sceneListeners, [&](const SceneListener& l) { return l.id == id; });
}

void World::UnloadNow(Scene& s) {
    for (GameObject* go : std::vector<GameObject*>(s.roots)) Destroy(go);
    FlushDestroys();
    s.isLoaded = false;
    // Copied so that a listener may add or remove listeners while being called. The Scene itself
    // is still in m_scenes here; the caller erases it afterwards.
    auto listeners = m_sceneListeners;
    for (auto& l : listeners)
        if (l.unloaded) l.unloaded(s);
}

Scene* World::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    // Null means the load was queued, not that it failed.
    if (m_walking > 0) {
        QueueSceneLoad(name, mode);
        return nullptr;
    }
    return &BuildScene(name, mode);
}

Scene& World::BuildScene(const std::string& name, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        for (auto& s : m_scenes)
            if (s->isLoaded && !s->persistent) UnloadNow(*s);
        std::erase_if(m_scenes, [](auto& s) { return !s->isLoaded; });
    }
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->handle = m_nextSceneHandle++;
    scene->isLoaded = true;
    Scene& ref = *scene;
    m_scenes.push_back(std::move(scene));
    Scene* previousActive = m_activeScene;
    // A Single load has just erased the old scenes, so previousActive may dangle; testing the mode
    // first keeps it from being read. An Additive load while scene A is active leaves A active
    // afterwards.
    if (mode == LoadSceneMode::Single || !previousActive || !previousActive->isLoaded) previousActive = &ref;
    // New roots made by the builder belong to the scene being built.
    m_activeScene = &ref;
    auto& reg = registries().scenes;
    if (auto it = reg.find(name); it != reg.end()) {
        // Ends with this block, while the new scene is still the active one and before listeners
        // hear of it.
        BuildScope build;
        try {
            it->second(ref);
        } catch (const std::exception& e) {
            // The scene stays loaded with whatever was built before the throw, and listeners are
            // still told.
            Log::Error("Scene '" + name + "' failed to build: " + e.what());
        }
    }
    m_activeScene = previousActive;
    auto listeners = m_sceneListeners;
    for (auto& l : listeners)
        if (l.loaded) l.loaded(ref, mode);
    return ref;
}

void World::ApplySceneChanges() {
    if (m_pendingScenes.empty()) return;
    std::vector<PendingScene> pending;
    // Requests made by builders and listeners during this pass land in the emptied queue and wait
    // for the next call.
    pending.swap(m_pendingScenes);
    for (auto& p : pending) {
        if (p.unload) {
            Scene* s = nullptr;
            // No early exit, so of two loaded scenes with one name the later in m_scenes is
            // unloaded.
            for (auto& sc : m_scenes)
                if (sc->isLoaded && !sc->persistent && sc->name == p.name) s = sc.get();
            if (!s) {
                Log::Warning("UnloadScene: no loaded scene named '" + p.name + "'");
                continue;
            }
            UnloadNow(*s);
            if (m_activeScene == s) {
                m_activeScene = nullptr;
                for (auto& sc : m_scenes)
                    if (sc->isLoaded && !sc->persistent && sc.get() != s) m_activeScene = sc.get();
            }
            std::erase_if(m_scenes, [&](auto& sc) { return sc.get() == s; });
            // With no other scene left, an empty one takes over, so that new roots still have an
            // active scene to join.
            if (!m_activeScene) {
                auto empty = std::make_unique<Scene>();
                empty->name = "Untitled";
                empty->handle = m_nextSceneHandle++;
                empty->isLoaded = true;
                m_activeScene = empty.get();
                m_scenes.push_back(std::move(empty));
            }
        } else {
            BuildScene(p.name, p.mode);
        }
    }
}

// ---------------------------------------------------------------- scene and template registries

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    registries().scenes[std::move(name)] = std::move(builder);
}
bool SceneManager::HasScene(std::string_view name) {
    return registries().scenes.find(name) != registries().scenes.end();
}
void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named '" + std::string(name) + "'");
        return;
    }
    World::Current().QueueSceneLoad(std::string(name), mode);
}
// The name is looked up when the request is applied, so an unload may be queued behind the load
// that makes its scene.
void SceneManager::UnloadScene(std::string_view name) {
    World::Current().QueueSceneUnload(std::string(name));
}
Scene* SceneManager::GetActiveScene() {
    return &World::Current().activeScene();
}
void SceneManager::SetActiveScene(Scene* scene) {
    World::Current().SetActiveScene(scene);
}
Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : World::Current().scenes())
        if (s->isLoaded && s->name == name) return s.get();
    return nullptr;
}
int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : World::Current().scenes())
        if (s->isLoaded && !s->persistent) ++n;
    return n;
}
int SceneManager::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn) {
    return World::Current().AddSceneLoaded(std::move(fn));
}
int SceneManager::AddSceneUnloaded(std::function<void(Scene&)> fn) {
    return World::Current().AddSceneUnloaded(std::move(fn));
}
void SceneManager::RemoveListener(int id) {
    World::Current().RemoveSceneListener(id);
}

void Templates::Register(std::string name, TemplateBuilder builder) {
    registries().templates[std::move(name)] = std::move(builder);
}
bool Templates::Has(std::string_view name) {
    return registries().templates.find(name) != registries().templates.end();
}
GameObject* Templates::Instantiate(std::string_view name, Transform* parent) {
    auto& reg = registries().templates;
    auto it = reg.find(name);
    if (it == reg.end()) {
        Log::Error("Instantiate: no template named '" + std::string(name) + "'");
        return nullptr;
    }
    // Declared outside the try block, so it is still open while the builder runs and while an
    // exception is handled. Callers get null for a throwing builder as for an unknown name.
    BuildScope build;
    try {
        return it->second(parent);
    } catch (const std::exception& e) {
        Log::Error("Template '" + std::string(name) + "' failed to build: " + e.what());
        return nullptr;
    }
}

}  // namespace engine
