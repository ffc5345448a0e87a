#pragma once
// Components and behaviours. The lifecycle hooks are called only by World, in the order written
// in World.h.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RoutineTypes.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;

// A small number naming one concrete component type, handed out on the type's first use; 0 for
// none. Lookup by type compares these instead of casting every component it passes.
using ComponentType = uint32_t;
namespace detail {
ComponentType NewComponentType();
}
template <class T>
ComponentType ComponentTypeOf() {
    static const ComponentType id = detail::NewComponentType();
    return id;
}

class Component : public Object {
public:
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;

    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Marked for removal at the end of this frame.
    bool IsDestroying() const { return m_destroying; }
    // A Behaviour (known from its addition on), so that hot loops need no dynamic_cast to tell.
    bool IsBehaviour() const { return m_isBehaviour; }

protected:
    // Called once, the first time the object is active after the component was added (at the end
    // of the template or scene build when added inside one).
    virtual void Awake() {}
    // Called each time the component becomes active and enabled.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Called when the component is actually removed at the end of the frame.
    virtual void OnDestroy() {}

    // Components without an enabled flag of their own count as enabled.
    bool m_enabled = true;

private:
    friend class World;
    friend class GameObject;
    friend class Behaviour;
    bool m_awoken = false;
    bool m_enableCalled = false;
    bool m_destroying = false;
    bool m_isBehaviour = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_pendingBuild = false;
    ComponentType m_componentType = 0;
};

class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    // Engine components that never use FixedUpdate, Update, LateUpdate or OnApplicationPause say so
    // when made, and stay out of the frame's loops (they are final, so nothing can add the hooks).
    enum class FrameHooks : bool { Used, Unused };
    explicit Behaviour(FrameHooks hooks);

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // The platform's own screens over the application (a full-screen ad) keep running while the
    // application is paused: their start, update and late update, and the presses on them. Everything
    // else waits for the resume.
    void SetRunsWhilePaused(bool on) { m_runsWhilePaused = on; }
    bool runsWhilePaused() const { return m_runsWhilePaused; }

    // Routines: the body runs at once up to its first wait. A routine ends when it returns, when
    // stopped, or when this object is deactivated or destroyed (disabling the behaviour alone does
    // not stop it).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Delayed calls by name, on game time. They keep running while the object is inactive and end
    // with the object's destruction.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

protected:
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

private:
    friend class World;
    friend class Scheduler;
    friend class PhysicsSystem;  // hands out the trigger events after each physics step
    std::vector<RoutineHandle> m_routines;
    std::vector<uint32_t> m_invokes;  // scheduler ids of pending delayed calls
    bool m_frameHooks = true;
    bool m_runsWhilePaused = false;
};

}  // namespace engine
