#include "engine/core/World.h"

#include <cmath>
#include <exception>

#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
World* g_current = nullptr;
std::vector<World::Inheritance>& Inheritances() {
    static std::vector<World::Inheritance> all;
    return all;
}
// Every world alive, in the order they were made.
std::vector<World*>& Alive() {
    static std::vector<World*> worlds;
    return worlds;
}

// Counts a walk over the frame lists for as long as it lasts.
class Walk {
public:
    // Holds a reference to the counter, so nested walks add up and each lowers it again however
    // its scope is left.
    explicit Walk(int& depth) : m_depth(depth) { ++m_depth; }
    ~Walk() { --m_depth; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    int& m_depth;
};
}  // namespace

// ---------------------------------------------------------------- World

bool World::Runnable(const Behaviour* b) {
    return b->m_started & b->m_enableCalled & !b->m_destroying;
}

namespace detail {
uint32_t NextServiceId() {
    static uint32_t next = 0;
    return next++;
}
}  // namespace detail

void World::MakeCurrent(World* w) {
    g_current = w;
    ObjectRegistry::MakeCurrent(w ? w->m_key : 0);
}

World::World() : m_previous(g_current) {
    m_key = ObjectRegistry::Open(&m_objectTable);
    Alive().push_back(this);
    MakeCurrent(this);
    auto first = std::make_unique<Scene>();
    first->name = "Untitled";
    first->handle = m_nextSceneHandle++;
    first->isLoaded = true;
    m_activeScene = first.get();
    m_scenes.push_back(std::move(first));
    m_objects.reserve(256);
    m_behaviours.reserve(256);
    if (m_previous)
        for (Inheritance copy : Inheritances()) copy(*this, *m_previous);
}

void World::AddInheritance(Inheritance copy) {
    Inheritances().push_back(copy);
}

World::~World() {
    // Torn down as the current world, so its hooks see their own objects and services; then the
    // world current before it (or, if that one is gone, the latest still alive) is current again.
    World* before = g_current == this ? m_previous : g_current;
    MakeCurrent(this);
    m_tearingDown = true;
    for (auto& s : m_scenes)
        for (GameObject* go : s->roots) Destroy(go);
    FlushDestroys();
    m_scheduler.Clear();
    m_systems.clear();
    DropServices();
    auto& alive = Alive();
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
    for (World* w : alive)
        if (w->m_previous == this) w->m_previous = m_previous;
    ObjectRegistry::Close(m_key);
    if (!IsAlive(before)) before = alive.empty() ? nullptr : alive.back();
    MakeCurrent(before);
}

void World::PutService(uint32_t id, std::unique_ptr<ServiceHolder> holder, void* p) {
    if (id >= m_services.size()) {
        m_services.resize(id + 1);
        m_servicePtrs.resize(id + 1, nullptr);
    }
    if (!m_services[id]) m_serviceOrder.push_back(id);
    // The old one goes after the new one is in place, so its destructor sees the new one.
    std::unique_ptr<ServiceHolder> old = std::move(m_services[id]);
    m_services[id] = std::move(holder);
    m_servicePtrs[id] = p;
}

void World::DropServices() {
    // Reverse order of making: a service made on first use by another one's constructor goes after it.
    while (!m_serviceOrder.empty()) {
        const uint32_t id = m_serviceOrder.back();
        m_serviceOrder.pop_back();
        // Unlisted first: a service asked for by another one's destructor reads as gone, not dying.
        m_servicePtrs[id] = nullptr;
        std::unique_ptr<ServiceHolder> gone = std::move(m_services[id]);
        gone.reset();
    }
}

World& World::Current() {
    if (!g_current) {
        Log::Error("No world exists; create an engine::World first");
        std::terminate();
    }
    return *g_current;
}
World* World::CurrentOrNull() {
    return g_current;
}

void World::AddSystem(WorldSystem* sys) {
    int order = sys->Order();
    auto it = std::find_if(m_systems.begin(), m_systems.end(),
                           [&](const WorldSystem* e) { return e->Order() > order; });
    m_systems.insert(it, sys);
}

void World::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

void World::RunSeconds(double seconds, double dt) {
    // The small allowance absorbs rounding: ten frames of 0.1 can sum to just under 1.0 and would
    // otherwise cost an eleventh. A dt that does not move the real time never ends the loop.
    double target = m_time.realtime + seconds - 1e-9;
    while (m_time.realtime < target) Frame(dt);
}

void World::RunStarts(bool paused) {
    // Starts may enable more behaviours; those start in this same pass. While paused only the
    // behaviours that run while paused start; the others stay queued for the resume.
    bool more = !m_pendingStart.empty();
    while (more) {
        more = false;
        m_pendingStartSwap.clear();
        m_pendingStartSwap.swap(m_pendingStart);
        for (Behaviour* b : m_pendingStartSwap) {
            if (paused && !b->m_runsWhilePaused && !b->m_started && !b->IsDestroying()) {
                m_pendingStart.push_back(b);
                continue;
            }
            b->m_startQueued = false;
            if (b->m_started || b->IsDestroying() || !b->isActiveAndEnabled()) continue;
            b->m_started = true;
            more = true;
            GuardHook("Start", b, [&] { b->Start(); });
        }
        if (!paused) more = !m_pendingStart.empty();
    }
}

void World::Frame(double realDelta) {
    // A frame runs in its own world, whichever was current before.
    if (g_current != this) {
        Scope scope(*this);
        Frame(realDelta);
        return;
    }
    SyncPause();
    if (m_paused) {
        PausedFrame(realDelta);
        return;
    }
    Walk walk(m_walking);
    // 1. Time. The scheduler takes the frame's clock now, before any hook of the frame runs, so a
    // wait made anywhere in this frame counts from this frame.
    TimeState& t = m_time;
    t.Advance(realDelta);
    m_scheduler.SetClock(t.frameCount, t.time, t.realtime);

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
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->FixedStep();
        t.inFixedStep = false;
        ++steps;
    }
    if (steps == t.maxFixedStepsPerFrame && t.accumulator > fixed) t.accumulator = 0.0;

    // 3. Input.
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->Input();

    // 4. Start, then Update.
    RunStarts();
    {
        size_t n = m_behaviours.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = m_behaviours[i];
            if (Runnable(b)) GuardHook("Update", b, [&] { b->Update(); });
        }
    }

    // 5. Routines and delayed calls.
    m_scheduler.RunDue();

    // 6. Animation.
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->Animate();

    // 7. LateUpdate.
    {
        size_t n = m_behaviours.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = m_behaviours[i];
            if (Runnable(b)) GuardHook("LateUpdate", b, [&] { b->LateUpdate(); });
        }
    }

    // 8. Render.
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->Render();

    // 9. End of frame.
    m_scheduler.RunEndOfFrame();

    // 10. Destroys, then scene changes.
    FlushDestroys();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->AfterDestroys();
    ApplySceneChanges();
}

void World::PausedFrame(double realDelta) {
    Walk walk(m_walking);
    TimeState& t = m_time;
    t.AdvancePaused(realDelta);
    m_scheduler.SetClock(t.frameCount, t.time, t.realtime);
    RunStarts(true);
    for (size_t i = 0; i < m_systems.size(); ++i)
        if (m_systems[i]->InputWhilePaused()) m_systems[i]->Input();
    RunStarts(true);
    auto platformOnly = [&](const char* hook, void (Behaviour::*fn)()) {
        size_t n = m_behaviours.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = m_behaviours[i];
            if (b->m_runsWhilePaused && Runnable(b)) GuardHook(hook, b, [&] { (b->*fn)(); });
        }
    };
    platformOnly("Update", &Behaviour::Update);
    platformOnly("LateUpdate", &Behaviour::LateUpdate);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->Render();
    FlushDestroys();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->AfterDestroys();
    ApplySceneChanges();
}

void World::SyncPause() {
    const bool paused = m_pauseHolds[0] + m_pauseHolds[1] + m_pauseHolds[2] > 0;
    if (paused == m_paused || m_walking > 0) return;
    Walk walk(m_walking);
    m_paused = paused;
    size_t n = m_behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_behaviours[i];
        if (!b->IsDestroying() && b->gameObject->activeInHierarchy())
            GuardHook("OnApplicationPause", b, [&] { b->OnApplicationPause(paused); });
    }
}

void World::SetApplicationPaused(bool paused) {
    m_pauseHolds[static_cast<int>(PauseReason::Background)] = paused ? 1 : 0;
    SyncPause();
}

void World::HoldPause(PauseReason reason) {
    ++m_pauseHolds[static_cast<int>(reason)];
    SyncPause();
}

void World::ReleasePause(PauseReason reason) {
    int& holds = m_pauseHolds[static_cast<int>(reason)];
    if (holds > 0) --holds;
    SyncPause();
}

bool World::RunsWhilePaused(const GameObject* go) {
    for (const Transform* t = go ? go->transform : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject->components())
            if (c->m_isBehaviour && static_cast<const Behaviour*>(c.get())->m_runsWhilePaused) return true;
    return false;
}

bool World::IsAlive(const World* world) {
    if (!world) return false;
    const auto& alive = Alive();
    return std::find(alive.begin(), alive.end(), world) != alive.end();
}

// ---------------------------------------------------------------- lifecycle

void World::Register(GameObject* go) {
    m_objects.push_back(go);
}

void World::OnComponentAdded(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->m_isBehaviour = true;
        // Only behaviours with frame hooks enter the list the frame walks, which keeps the others
        // out of its cost.
        if (b->m_frameHooks) m_behaviours.push_back(b);
    }
    // During a build the hooks wait, so that Awake finds the whole tree in place instead of a
    // half-made object.
    if (m_buildDepth > 0) {
        c->m_pendingBuild = true;
        m_buildQueue.push_back(c);
    } else if (c->gameObject->activeInHierarchy())
        Activate(c);
}

// Builds nest, and only the end of the outermost one runs the hooks.
void World::EndBuild() {
    if (--m_buildDepth > 0) return;
    // Hooks may instantiate more, which opens builds of their own on the emptied queue.
    Walk walk(m_walking);
    std::vector<Component*> queue;
    queue.swap(m_buildQueue);
    // All flags are cleared before the first hook, so a hook may activate another component of the
    // same build early; Activate then finds nothing left to do when the loop reaches it.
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
    if (c->IsDestroying() || !c->gameObject->activeInHierarchy() || !c->m_enabled || c->m_enableCalled)
        return;
    c->m_enableCalled = true;
    GuardHook("OnEnable", c, [&] { c->OnEnable(); });
    if (m_enableListener && c->m_enableCalled) m_enableListener(*c);
    if (c->m_isBehaviour) {
        auto* b = static_cast<Behaviour*>(c);
        if (!b->m_started && !b->m_startQueued) {
            b->m_startQueued = true;
            m_pendingStart.push_back(b);
        }
    }
}

// Runs OnDisable only to match an earlier OnEnable, so calling it on an inactive component does
// nothing.
void World::Deactivate(Component* c) {
    if (c->m_enableCalled) {
        c->m_enableCalled = false;
        GuardHook("OnDisable", c, [&] { c->OnDisable(); });
    }
}

// An object is active when its own flag is set and its parent is active. If that result is
// unchanged the walk stops, since nothing below can differ; otherwise it goes on from parent to
// children.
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
                // An earlier hook in this loop may have deactivated the object again, so the state
                // is read afresh for each component.
                if (go->m_activeInHierarchy) Activate(c);
            } else {
                Deactivate(c);
                // Deactivating the object ends its coroutines; Deactivate alone, as for a disabled
                // component, does not.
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
        // Routines and delayed calls stop at the mark, not at the flush, so none of them runs on a
        // dying behaviour.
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

// Null and already marked objects are ignored. Descendants are marked but not queued, as they are
// freed with this object.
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
    // The tree as it stands now goes, with whatever was made, moved or added under it since the
    // destroy: marked here, it leaves the frame lists before anything is freed. Index loops: a hook
    // may add more, which is marked and hooked in the same walk.
    go->m_destroying = true;
    for (size_t i = 0; i < go->m_components.size(); ++i) MarkDestroying(go->m_components[i].get());
    // A full pass of OnDisable comes before the first OnDestroy, so every component present is
    // disabled before any is told of its end.
    for (size_t i = 0; i < go->m_components.size(); ++i) Deactivate(go->m_components[i].get());
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        MarkDestroying(c);  // added by an OnDisable above
        Deactivate(c);
        // A component that never awoke gets no OnDestroy. Clearing the flag first keeps the hook
        // to one call, even if the object is reached both through an ancestor and through its own
        // entry in the queue.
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
        // Unlinked from both sides before deletion, so neither parent nor child is left pointing
        // at freed memory.
        child->transform->m_parent = nullptr;
        DeleteTree(child);
    }
    delete go;
}

void World::FlushDestroys() {
    Walk walk(m_walking);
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
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }),
                       list.end());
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

}  // namespace engine
