#pragma once
// The world: every object, the clock, the scheduler, the scenes and the engine systems, and the
// frame that drives them. One frame, in this order:
//
//  1. time advances (delta capped at maximumDeltaTime, scaled by the time scale); the scheduler
//     takes the frame's clock, so a wait made anywhere in the frame counts from this frame
//  2. Start of behaviours waiting for it; then fixed steps while the accumulator allows (at most
//     maxFixedStepsPerFrame): FixedUpdate of every started behaviour, then each system's FixedStep
//     (physics, then its trigger events)
//  3. each system's Input (pointer sampling, UI event delivery, outside services' answers)
//  4. Start of behaviours that became active and enabled since step 2, then Update
//  5. routines whose wait is over resume; delayed calls whose time has come run
//  6. each system's Animate (tweens, then animators and their events)
//  7. LateUpdate
//  8. each system's Render (cameras, then their image handlers)
//  9. end-of-frame routines resume
// 10. deferred destroys run (OnDisable, then OnDestroy, parents before children); pending scene
//     loads are applied (the scene's build, then the loaded listeners)
//
// Objects made during a frame get Awake and OnEnable at once (at the end of the build inside a
// template or scene builder). A behaviour made before step 4 starts and updates in that frame; one
// made during or after Update starts at the beginning of the next frame. A behaviour that
// is destroyed or deactivated gets no further hook in the frame except OnDisable. Nothing waited
// for in a frame (a routine's wait, a delayed call, a tween) ends in that same frame.
// OnApplicationPause comes between frames, when the application is sent away and back.
//
// The application is paused while any pause reason holds (a minimised window, a full-screen ad, a
// hidden page; several may hold at once). A paused frame moves only the real clock: no game time or
// unscaled time passes, no fixed step, routine, delayed call, tween or animator runs, and only the
// behaviours that run while paused (the platform's screens) start, update and take presses. Systems
// that run while paused take input (the pointer is still sampled, the platform's answers still
// arrive), every system renders, and destroys and scene loads are still applied at the end. A pause
// asked for during a frame takes effect at the next frame's start, so OnApplicationPause always
// comes between frames.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

// Engine services that take part in the frame. Lower order runs first within a phase.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual int Order() const { return 0; }
    virtual void FixedStep() {}
    virtual void Input() {}
    virtual void Animate() {}
    virtual void Render() {}
    // Called once a frame after the deferred destroys, before scene loads.
    virtual void AfterDestroys() {}
    // Whether Input runs in the frames of a paused application.
    virtual bool InputWhilePaused() const { return false; }
};

// Why the application is paused. Each is counted: a reason holds until it was released as often
// as it was held.
enum class PauseReason : int { Background = 0, FullScreenAd = 1, PageHidden = 2 };

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // One frame of the given real duration (seconds).
    void Frame(double realDelta);
    // The virtual clock of tests and bots: n frames of dt each.
    void RunFrames(int n, double dt = 1.0 / 60.0);
    // Frames of dt until at least the given seconds have passed on the real clock.
    void RunSeconds(double seconds, double dt = 1.0 / 60.0);

    TimeState& time() { return m_time; }
    Scheduler& scheduler() { return m_scheduler; }

    // Marks the object and everything under it at once; at the end of the frame every marked object
    // goes with whatever hangs under it then. So what is made, moved or added under it in the
    // meantime goes too (with OnDisable and OnDestroy for what was enabled and awake), and a marked
    // child moved out still goes.
    void Destroy(GameObject* go);
    void Destroy(Component* c);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* go : m_objects) {
            if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* go : m_objects) {
            if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            go->GetComponents(out);
        }
        return out;
    }
    size_t ObjectCount() const { return m_objects.size(); }

    // While a build is open, Awake and OnEnable of new components wait for its end.
    void BeginBuild() { ++m_buildDepth; }
    void EndBuild();

    // The world's services: state that would otherwise be process-wide (the singletons of the game,
    // the stand-ins' state, the preference store, the device profile, the build settings). Each is
    // made on first use and goes with the world, after its objects and in the reverse order of
    // making, so two worlds in one process never see each other's.
    template <class T>
    T* FindService() const {
        const uint32_t id = ServiceId<T>();
        return id < m_servicePtrs.size() ? static_cast<T*>(m_servicePtrs[id]) : nullptr;
    }
    template <class T>
    T& Service() {
        if (T* s = FindService<T>()) return *s;
        if constexpr (std::is_base_of_v<WorldSystem, T>)
            return GetOrAddSystem<T>();
        else
            return Emplace<T>();
    }
    // Replaces the service with a new one made from the arguments.
    template <class T, class... A>
    requires(!std::is_base_of_v<WorldSystem, T>) T& SetService(A&&... args) {
        return Emplace<T>(std::forward<A>(args)...);
    }

    // Systems are services that also take part in the frame.
    template <class T>
    T& GetOrAddSystem() {
        if (T* s = GetSystem<T>()) return *s;
        T& ref = Emplace<T>();
        AddSystem(&ref);
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        return FindService<T>();
    }

    // The application sent to the background (a minimised window) or brought back: sets the
    // Background reason, whatever was held before.
    void SetApplicationPaused(bool paused);
    void HoldPause(PauseReason reason);
    void ReleasePause(PauseReason reason);
    // Paused as the frames see it: a reason held between frames, or since the current frame began.
    bool applicationPaused() const { return m_paused; }
    bool pausedBy(PauseReason reason) const { return m_pauseHolds[static_cast<int>(reason)] > 0; }
    // Whether the object belongs to a behaviour that runs while paused, or lies under one.
    static bool RunsWhilePaused(const GameObject* go);

    // Whether the world still exists (one made and not yet destroyed).
    static bool IsAlive(const World* world);
    // Copies a value from the world current at a world's making into the new world, for values a
    // world made in another starts with (see LaunchValue).
    using Inheritance = void (*)(World& made, const World& from);
    static void AddInheritance(Inheritance copy);

    // Makes a world current for a scope (the one whose objects, services and handles code sees), and
    // the one before current again at its end. A frame and a world's teardown do this themselves.
    class Scope {
    public:
        explicit Scope(World& w) : m_before(CurrentOrNull()) { MakeCurrent(&w); }
        ~Scope() { MakeCurrent(IsAlive(m_before) ? m_before : nullptr); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* m_before;
    };

    // Scenes.
    Scene& activeScene() { return *m_activeScene; }
    void SetActiveScene(Scene* s) {
        if (s && s->isLoaded) m_activeScene = s;
    }
    Scene& persistentScene();
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return m_scenes; }
    void QueueSceneLoad(std::string name, LoadSceneMode mode);
    void QueueSceneUnload(std::string name);
    void DontDestroyOnLoad(GameObject* go);
    int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn);
    int AddSceneUnloaded(std::function<void(Scene&)> fn);
    void RemoveSceneListener(int id);
    // Makes a loaded scene at once, for tools that need no frame. Asked for while the world walks its
    // lists (from a hook in a frame, the pause broadcast, the wake hooks at a build's end or a destroy
    // hook), the load is queued to the frame boundary like LoadScene and none is returned: unloading
    // then would free behaviours that a loop still holds.
    Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode);

    // Told of each component just after its OnEnable ran (a screen shown, an object activated), for
    // tools that wait for something to appear without the game telling them. It only looks: changing
    // the world from it is not allowed. None by default; an empty function removes it.
    void SetEnableListener(std::function<void(Component&)> listener) {
        m_enableListener = std::move(listener);
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class Behaviour;

    struct PendingScene {
        std::string name;
        bool unload;
        LoadSceneMode mode;
    };

    // Started, active and enabled (OnEnable ran, OnDisable has not), not being destroyed: read from
    // the behaviour alone, so the frame loops touch one object per entry.
    static bool Runnable(const Behaviour* b);
    void AddSystem(WorldSystem* sys);
    template <class T, class... A>
    T& Emplace(A&&... args) {
        auto box = std::make_unique<ServiceBox<T>>(std::forward<A>(args)...);
        T* p = &box->value;
        PutService(ServiceId<T>(), std::move(box), p);
        return *p;
    }
    void PutService(uint32_t id, std::unique_ptr<ServiceHolder> holder, void* p);
    void DropServices();
    static void MakeCurrent(World* w);
    void Register(GameObject* go);
    void OnComponentAdded(Component* c);
    void Activate(Component* c);
    void Deactivate(Component* c);
    void RefreshActive(GameObject* go);
    void MarkDestroying(GameObject* go);
    void MarkDestroying(Component* c);
    // A marked object that leaves its doomed tree still goes at the frame's end, as a tree of its own.
    void KeepMarked(GameObject* go) { m_destroyObjects.push_back(go); }
    void RunDestroyHooks(GameObject* go);
    void FlushDestroys();
    void DeleteTree(GameObject* go);
    void ApplySceneChanges();
    Scene& BuildScene(const std::string& name, LoadSceneMode mode);
    void UnloadNow(Scene& s);
    void RunStarts(bool paused = false);
    void PausedFrame(double realDelta);
    // Brings the paused state the frames see in line with the reasons held, telling every behaviour.
    void SyncPause();
    void AddRoot(GameObject* go, Scene* s);
    void RemoveRoot(GameObject* go);

    TimeState m_time;
    Scheduler m_scheduler;
    std::vector<GameObject*> m_objects;
    std::vector<Behaviour*> m_behaviours;
    std::vector<Behaviour*> m_pendingStart, m_pendingStartSwap;
    std::vector<Component*> m_buildQueue;
    std::vector<Ref<GameObject>> m_destroyObjects, m_destroyObjectsSwap;
    std::vector<Ref<Component>> m_destroyComponents, m_destroyComponentsSwap;
    bool m_needsCompaction = false;
    int m_buildDepth = 0;
    std::vector<WorldSystem*> m_systems;
    std::vector<std::unique_ptr<ServiceHolder>> m_services;
    std::vector<void*> m_servicePtrs;
    // Ids in the order their services were made, for dropping them in reverse.
    std::vector<uint32_t> m_serviceOrder;
    ObjectTable m_objectTable;
    uint32_t m_key = 0;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_activeScene = nullptr;
    Scene* m_persistent = nullptr;
    std::vector<PendingScene> m_pendingScenes;
    int m_nextSceneHandle = 1;
    struct SceneListener {
        int id;
        std::function<void(Scene&, LoadSceneMode)> loaded;
        std::function<void(Scene&)> unloaded;
    };
    std::vector<SceneListener> m_sceneListeners;
    int m_nextListener = 1;
    std::function<void(Component&)> m_enableListener;
    bool m_paused = false;
    int m_pauseHolds[3] = {0, 0, 0};
    bool m_tearingDown = false;
    // Walks of the frame lists under way: the frame, the pause broadcast, a build's wake hooks, the
    // destroy flush.
    int m_walking = 0;
    World* m_previous = nullptr;
};

// Shortcuts on the current world, as game code writes them.
inline void Destroy(GameObject* go) {
    World::Current().Destroy(go);
}
inline void Destroy(Component* c) {
    World::Current().Destroy(c);
}
inline void DontDestroyOnLoad(GameObject* go) {
    World::Current().DontDestroyOnLoad(go);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}
inline GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr) {
    return Templates::Instantiate(templateName, parent);
}

// Keeps a build open for a scope.
class BuildScope {
public:
    BuildScope() { World::Current().BeginBuild(); }
    ~BuildScope() { World::Current().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
