#include "engine/core/World.h"

#include <cmath>
#include <exception>
#include <map>

#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace engine {
namespace {
World* g_current = nullptr;

struct Registries {
    std::map<std::string, SceneBuilder, std::less<>> scenes;
    std::map<std::string, TemplateBuilder, std::less<>> templates;
};
Registries& registries() {
    static Registries r;
    return r;
}
}  // namespace

// ---------------------------------------------------------------- World

bool World::Runnable(const Behaviour* b) { return b->m_started & b->m_enableCalled & !b->m_destroying; }

World::World() : m_previous(g_current) {
    g_current = this;
    auto first = std::make_unique<Scene>();
    first->name = "Untitled";
    first->handle = m_nextSceneHandle++;
    first->isLoaded = true;
    m_activeScene = first.get();
    m_scenes.push_back(std::move(first));
    m_objects.reserve(256);
    m_behaviours.reserve(256);
}

World::~World() {
    m_tearingDown = true;
    for (auto& s : m_scenes)
        for (GameObject* go : s->roots) Destroy(go);
    FlushDestroys();
    m_scheduler.Clear();
    m_systems.clear();
    g_current = m_previous;
}

World& World::Current() {
    if (!g_current) {
        Log::Error("No world exists; create an engine::World first");
        std::terminate();
    }
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }

void World::AddSystem(std::unique_ptr<WorldSystem> sys, std::type_index type) {
    int order = sys->Order();
    auto it = std::find_if(m_systems.begin(), m_systems.end(),
                           [&](const SystemEntry& e) { return e.system->Order() > order; });
    m_systems.insert(it, SystemEntry{std::move(sys), type});
}

void World::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

void World::RunSeconds(double seconds, double dt) {
    double target = m_time.realtime + seconds - 1e-9;
    while (m_time.realtime < target) Frame(dt);
}

void World::RunStarts() {
    // Starts may enable more behaviours; those start in this same pass.
    while (!m_pendingStart.empty()) {
        m_pendingStartSwap.clear();
        m_pendingStartSwap.swap(m_pendingStart);
        for (Behaviour* b : m_pendingStartSwap) {
            b->m_startQueued = false;
            if (b->m_started || b->IsDestroying() || !b->isActiveAndEnabled()) continue;
            b->m_started = true;
            GuardHook("Start", b, [&] { b->Start(); });
        }
    }
}

void World::Frame(double realDelta) {
    if (realDelta < 0.0) realDelta = 0.0;
    TimeState& t = m_time;
    ++t.frameCount;
    t.realtime += realDelta;
    WallClock::Advance(realDelta);  // only a fixed clock moves; the system clock moves by itself
    t.unscaledDeltaTime = static_cast<float>(std::min<double>(realDelta, t.maximumDeltaTime));
    t.unscaledTime += t.unscaledDeltaTime;
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.time += t.deltaTime;

    // 2. Fixed steps; behaviours waiting to start do so before their first step.
    RunStarts();
    t.accumulator += t.deltaTime;
    int steps = 0;
    const double fixed = t.fixedDeltaTime;
    while (t.accumulator + 1e-7 >= fixed && steps < t.maxFixedStepsPerFrame) {
        t.accumulator -= fixed;
        t.fixedTime += fixed;
        t.inFixedStep = true;
        size_t n = m_behaviours.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = m_behaviours[i];
            if (Runnable(b)) GuardHook("FixedUpdate", b, [&] { b->FixedUpdate(); });
        }
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->FixedStep();
        t.inFixedStep = false;
        ++steps;
    }
    if (steps == t.maxFixedStepsPerFrame && t.accumulator > fixed) t.accumulator = 0.0;

    // 3. Input.
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->Input();

    // 4. Start, then Update.
    RunStarts();
    {
        size_t n = m_behaviours.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = m_behaviours[i];
            if (Runnable(b))
                GuardHook("Update", b, [&] { b->Update(); });
        }
    }

    // 5. Routines and delayed calls.
    m_scheduler.RunDue(t.frameCount, t.time, t.realtime);

    // 6. Animation.
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->Animate();

    // 7. LateUpdate.
    {
        size_t n = m_behaviours.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = m_behaviours[i];
            if (Runnable(b))
                GuardHook("LateUpdate", b, [&] { b->LateUpdate(); });
        }
    }

    // 8. Render.
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->Render();

    // 9. End of frame.
    m_scheduler.RunEndOfFrame(t.frameCount);

    // 10. Destroys, then scene changes.
    FlushDestroys();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->AfterDestroys();
    ApplySceneChanges();
    m_scheduler.SetClock(t.frameCount, t.time, t.realtime, false);
}

void World::SetApplicationPaused(bool paused) {
    m_paused = paused;
    size_t n = m_behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_behaviours[i];
        if (!b->IsDestroying() && b->gameObject->activeInHierarchy())
            GuardHook("OnApplicationPause", b, [&] { b->OnApplicationPause(paused); });
    }
}

// ---------------------------------------------------------------- lifecycle

void World::Register(GameObject* go) { m_objects.push_back(go); }

void World::OnComponentAdded(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->m_isBehaviour = true;
        if (b->m_frameHooks) m_behaviours.push_back(b);
    }
    if (m_buildDepth > 0) {
        c->m_pendingBuild = true;
        m_buildQueue.push_back(c);
    } else if (c->gameObject->activeInHierarchy())
        Activate(c);
}

void World::EndBuild() {
    if (--m_buildDepth > 0) return;
    // Hooks may instantiate more, which opens builds of their own on the emptied queue.
    std::vector<Component*> queue;
    queue.swap(m_buildQueue);
    for (Component* c : queue) c->m_pendingBuild = false;
    for (Component* c : queue)
        if (!c->IsDestroying() && c->gameObject->activeInHierarchy()) Activate(c);
}

void World::Activate(Component* c) {
    if (c->m_pendingBuild) return;  // the end of its build activates it
    if (!c->m_awoken) {
        c->m_awoken = true;
        GuardHook("Awake", c, [&] { c->Awake(); });
    }
    if (c->IsDestroying() || !c->gameObject->activeInHierarchy() || !c->m_enabled || c->m_enableCalled) return;
    c->m_enableCalled = true;
    GuardHook("OnEnable", c, [&] { c->OnEnable(); });
    if (c->m_isBehaviour) {
        auto* b = static_cast<Behaviour*>(c);
        if (!b->m_started && !b->m_startQueued) {
            b->m_startQueued = true;
            m_pendingStart.push_back(b);
        }
    }
}

void World::Deactivate(Component* c) {
    if (c->m_enableCalled) {
        c->m_enableCalled = false;
        GuardHook("OnDisable", c, [&] { c->OnDisable(); });
    }
}

void World::RefreshActive(GameObject* go) {
    Transform* p = go->transform->parent();
    bool now = go->m_activeSelf && (!p || p->gameObject->m_activeInHierarchy);
    if (now == go->m_activeInHierarchy) return;
    go->m_activeInHierarchy = now;
    {
        // Index loops: a hook may add components.
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component* c = go->m_components[i].get();
            if (c->IsDestroying()) continue;
            if (now) {
                if (go->m_activeInHierarchy) Activate(c);
            } else {
                Deactivate(c);
                if (c->m_isBehaviour) static_cast<Behaviour*>(c)->StopAllCoroutines();
            }
        }
    }
    for (size_t i = 0; i < go->transform->m_children.size(); ++i)
        RefreshActive(go->transform->m_children[i]->gameObject);
}

void World::MarkDestroying(Component* c) {
    if (c->m_destroying) return;
    c->m_destroying = true;
    m_needsCompaction = true;
    if (c->m_isBehaviour) {
        auto* b = static_cast<Behaviour*>(c);
        b->StopAllCoroutines();
        b->CancelInvoke();
    }
}

void World::MarkDestroying(GameObject* go) {
    go->m_destroying = true;
    for (auto& c : go->m_components) MarkDestroying(c.get());
    for (Transform* child : go->transform->m_children)
        if (!child->gameObject->m_destroying) MarkDestroying(child->gameObject);
}

void World::Destroy(GameObject* go) {
    if (!go || go->m_destroying) return;
    MarkDestroying(go);
    m_destroyObjects.push_back(go);
}

void World::Destroy(Component* c) {
    if (!c || c->m_destroying) return;
    if (c == c->gameObject->transform) {
        Log::Error("Destroying a transform is not allowed; destroy its object instead");
        return;
    }
    MarkDestroying(c);
    m_destroyComponents.push_back(c);
}

void World::RunDestroyHooks(GameObject* go) {
    for (size_t i = 0; i < go->m_components.size(); ++i) Deactivate(go->m_components[i].get());
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        if (c->m_awoken) {
            c->m_awoken = false;
            GuardHook("OnDestroy", c, [&] { c->OnDestroy(); });
        }
    }
    for (size_t i = 0; i < go->transform->m_children.size(); ++i)
        RunDestroyHooks(go->transform->m_children[i]->gameObject);
}

void World::DeleteTree(GameObject* go) {
    // Children first, so that each destructor sees a consistent parent.
    while (!go->transform->m_children.empty()) {
        GameObject* child = go->transform->m_children.back()->gameObject;
        go->transform->m_children.pop_back();
        child->transform->m_parent = nullptr;
        DeleteTree(child);
    }
    delete go;
}

void World::FlushDestroys() {
    int rounds = 0;
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        if (++rounds > 64) {
            Log::Error("Destroy hooks keep destroying more objects; the rest waits for the next frame");
            break;
        }
        m_destroyObjectsSwap.clear();
        m_destroyObjectsSwap.swap(m_destroyObjects);
        m_destroyComponentsSwap.clear();
        m_destroyComponentsSwap.swap(m_destroyComponents);

        for (auto& r : m_destroyObjectsSwap)
            if (GameObject* go = r.get()) RunDestroyHooks(go);
        for (auto& r : m_destroyComponentsSwap)
            if (Component* c = r.get(); c && c->m_awoken) {
                Deactivate(c);
                c->m_awoken = false;
                GuardHook("OnDestroy", c, [&] { c->OnDestroy(); });
            }

        // Drop every marked entry from the frame lists before anything is freed.
        std::erase_if(m_behaviours, [](Behaviour* b) { return b->IsDestroying(); });
        std::erase_if(m_pendingStart, [](Behaviour* b) { return b->IsDestroying(); });
        std::erase_if(m_objects, [](GameObject* g) { return g->IsDestroying(); });

        for (auto& r : m_destroyComponentsSwap) {
            Component* c = r.get();
            if (!c) continue;
            GameObject* go = c->gameObject;
            if (go->IsDestroying()) continue;  // goes with its object
            auto& list = go->m_components;
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
        }
        for (auto& r : m_destroyObjectsSwap) {
            GameObject* go = r.get();
            if (!go) continue;  // already freed with a destroyed ancestor
            if (Transform* p = go->transform->m_parent) {
                std::erase(p->m_children, go->transform);
                go->transform->m_parent = nullptr;
            } else {
                RemoveRoot(go);
            }
            DeleteTree(go);
        }
    }
    m_needsCompaction = false;
}

// ---------------------------------------------------------------- scenes

void World::AddRoot(GameObject* go, Scene* s) {
    go->m_scene = s;
    s->roots.push_back(go);
}

void World::RemoveRoot(GameObject* go) {
    if (go->m_scene) std::erase(go->m_scene->roots, go);
    go->m_scene = nullptr;
}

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
    if (root != go) Log::Warning("DontDestroyOnLoad works on root objects; keeping the whole hierarchy of '" +
                                 root->name + "'");
    if (root->m_scene == m_persistent && m_persistent) return;
    RemoveRoot(root);
    AddRoot(root, &persistentScene());
}

void World::QueueSceneLoad(std::string name, LoadSceneMode mode) {
    m_pendingScenes.push_back({std::move(name), false, mode});
}
void World::QueueSceneUnload(std::string name) { m_pendingScenes.push_back({std::move(name), true, {}}); }

int World::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn) {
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
    auto listeners = m_sceneListeners;
    for (auto& l : listeners)
        if (l.unloaded) l.unloaded(s);
}

Scene& World::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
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
    if (mode == LoadSceneMode::Single || !previousActive || !previousActive->isLoaded) previousActive = &ref;
    // New roots made by the builder belong to the scene being built.
    m_activeScene = &ref;
    auto& reg = registries().scenes;
    if (auto it = reg.find(name); it != reg.end()) {
        BuildScope build;
        try {
            it->second(ref);
        } catch (const std::exception& e) {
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
    pending.swap(m_pendingScenes);
    for (auto& p : pending) {
        if (p.unload) {
            Scene* s = nullptr;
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
            if (!m_activeScene) {
                auto empty = std::make_unique<Scene>();
                empty->name = "Untitled";
                empty->handle = m_nextSceneHandle++;
                empty->isLoaded = true;
                m_activeScene = empty.get();
                m_scenes.push_back(std::move(empty));
            }
        } else {
            LoadSceneNow(p.name, p.mode);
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
void SceneManager::UnloadScene(std::string_view name) { World::Current().QueueSceneUnload(std::string(name)); }
Scene* SceneManager::GetActiveScene() { return &World::Current().activeScene(); }
void SceneManager::SetActiveScene(Scene* scene) { World::Current().SetActiveScene(scene); }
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
void SceneManager::RemoveListener(int id) { World::Current().RemoveSceneListener(id); }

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
    BuildScope build;
    try {
        return it->second(parent);
    } catch (const std::exception& e) {
        Log::Error("Template '" + std::string(name) + "' failed to build: " + e.what());
        return nullptr;
    }
}

// ---------------------------------------------------------------- GameObject

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateInternal(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
    World& w = World::Current();
    auto* go = new GameObject();
    go->name = std::move(name);
    go->transform = t.get();
    t->gameObject = go;
    t->transform = t.get();
    go->m_components.push_back(std::move(t));
    w.Register(go);
    if (parent) {
        parent->m_children.push_back(go->transform);
        go->transform->m_parent = parent;
        go->m_activeInHierarchy = parent->gameObject->m_activeInHierarchy;
    } else {
        w.AddRoot(go, &w.activeScene());
    }
    w.OnComponentAdded(go->transform);
    return go;
}

GameObject::~GameObject() {
    // Components go in reverse order of addition; the transform last.
    while (!m_components.empty()) m_components.pop_back();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject = this;
    c->transform = transform;
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    World::Current().OnComponentAdded(raw);
}

void GameObject::SetActive(bool on) {
    if (m_activeSelf == on) return;
    m_activeSelf = on;
    World::Current().RefreshActive(this);
}

Scene* GameObject::scene() const {
    const Transform* t = transform;
    while (t->parent()) t = t->parent();
    return t->gameObject->m_scene;
}

// ---------------------------------------------------------------- Component and Behaviour

const std::string& Component::name() const { return gameObject->name; }
const std::string& Component::tag() const { return gameObject->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject->tag == t; }

Behaviour::Behaviour() = default;
Behaviour::Behaviour(FrameHooks hooks) : m_frameHooks(hooks == FrameHooks::Used) {}
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    if (IsDestroying() || !gameObject || !gameObject->activeInHierarchy() || !m_awoken) return;
    if (on)
        World::Current().Activate(this);
    else
        World::Current().Deactivate(this);
}

bool Behaviour::isActiveAndEnabled() const { return m_enabled && gameObject->activeInHierarchy(); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (IsDestroying() || !gameObject->activeInHierarchy()) {
        Log::Warning("Routine not started: '" + name() + "' is inactive or destroyed");
        return {};
    }
    if (m_routines.size() > 32) std::erase_if(m_routines, [](RoutineHandle h) { return !h.IsRunning(); });
    return World::Current().scheduler().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) { World::Current().scheduler().Stop(handle); }

void Behaviour::StopAllCoroutines() {
    if (m_routines.empty()) return;
    std::vector<RoutineHandle> list;
    list.swap(m_routines);
    Scheduler& s = World::Current().scheduler();
    for (RoutineHandle h : list) s.Stop(h);
}

void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    if (IsDestroying()) return;
    m_invokes.push_back(World::Current().scheduler().AddInvoke(this, name, delay, -1.f, std::move(fn)));
}

void Behaviour::InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> fn) {
    if (IsDestroying()) return;
    m_invokes.push_back(World::Current().scheduler().AddInvoke(this, name, delay, std::max(rate, 0.f), std::move(fn)));
}

void Behaviour::CancelInvoke(std::string_view name) {
    Scheduler& s = World::Current().scheduler();
    std::erase_if(m_invokes, [&](uint32_t id) {
        if (!s.InvokeAlive(id)) return true;
        if (!s.InvokeNamed(id, name)) return false;
        s.CancelInvoke(id);
        return true;
    });
}

void Behaviour::CancelInvoke() {
    World* w = World::CurrentOrNull();
    if (!w) return;
    for (uint32_t id : m_invokes) w->scheduler().CancelInvoke(id);
    m_invokes.clear();
}

bool Behaviour::IsInvoking(std::string_view name) const {
    Scheduler& s = World::Current().scheduler();
    return std::any_of(m_invokes.begin(), m_invokes.end(), [&](uint32_t id) { return s.InvokeNamed(id, name); });
}

bool Behaviour::IsInvoking() const {
    Scheduler& s = World::Current().scheduler();
    return std::any_of(m_invokes.begin(), m_invokes.end(), [&](uint32_t id) { return s.InvokeAlive(id); });
}

// ---------------------------------------------------------------- Time

namespace {
TimeState& ts() { return World::Current().time(); }
}  // namespace
float Time::deltaTime() { return ts().inFixedStep ? ts().fixedDeltaTime : ts().deltaTime; }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() { return ts().inFixedStep ? ts().fixedTime : ts().time; }
float Time::unscaledDeltaTime() { return ts().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(ts().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(ts().realtime); }
double Time::realtimeSinceStartupAsDouble() { return ts().realtime; }
float Time::fixedDeltaTime() { return ts().fixedDeltaTime; }
float Time::timeScale() { return ts().timeScale; }
void Time::SetTimeScale(float scale) { ts().timeScale = scale < 0.f ? 0.f : scale; }
uint64_t Time::frameCount() { return ts().frameCount; }

}  // namespace engine
