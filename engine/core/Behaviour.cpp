/*
 * Passes a behaviour's enabling, routines and delayed calls on to the current world: enabling goes
 * to World itself, the rest to its scheduler. The behaviour keeps only handles and ids, in
 * m_routines and m_invokes, so an entry may name work that has already ended. Once the component
 * is marked for removal, new routines and delayed calls are refused.
 */
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::Behaviour() = default;
Behaviour::Behaviour(FrameHooks hooks) : m_frameHooks(hooks == FrameHooks::Used) {}
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    // The flag is already stored here, so a change made while the object is inactive or before
    // Awake is kept even though World is not told.
    if (IsDestroying() || !gameObject || !gameObject->activeInHierarchy() || !m_awoken) return;
    if (on)
        World::Current().Activate(this);
    else
        World::Current().Deactivate(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return m_enabled && gameObject->activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (IsDestroying() || !gameObject->activeInHierarchy()) {
        Log::Warning("Routine not started: '" + name() + "' is inactive or destroyed");
        return {};
    }
    // With 33 or more handles held, ended ones are dropped so the list does not grow with every
    // routine ever run.
    if (m_routines.size() > 32) std::erase_if(m_routines, [](RoutineHandle h) { return !h.IsRunning(); });
    return World::Current().scheduler().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    World::Current().scheduler().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    if (m_routines.empty()) return;
    std::vector<RoutineHandle> list;
    // The swap empties m_routines before the first Stop, so a change to that list during the loop
    // cannot disturb the iteration.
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
    // A rate of -2 becomes 0, so a negative rate can't be mistaken for the -1 that Invoke passes.
    m_invokes.push_back(
        World::Current().scheduler().AddInvoke(this, name, delay, std::max(rate, 0.f), std::move(fn)));
}

void Behaviour::CancelInvoke(std::string_view name) {
    Scheduler& s = World::Current().scheduler();
    std::erase_if(m_invokes, [&](uint32_t id) {
        // Ids of calls already over are dropped too, whatever their name.
        if (!s.InvokeAlive(id)) return true;
        if (!s.InvokeNamed(id, name)) return false;
        s.CancelInvoke(id);
        return true;
    });
}

void Behaviour::CancelInvoke() {
    // Having no current world is accepted here, and the ids are then left as they are.
    World* w = World::CurrentOrNull();
    if (!w) return;
    for (uint32_t id : m_invokes) w->scheduler().CancelInvoke(id);
    m_invokes.clear();
}

bool Behaviour::IsInvoking(std::string_view name) const {
    Scheduler& s = World::Current().scheduler();
    return std::any_of(m_invokes.begin(), m_invokes.end(),
                       [&](uint32_t id) { return s.InvokeNamed(id, name); });
}

bool Behaviour::IsInvoking() const {
    Scheduler& s = World::Current().scheduler();
    return std::any_of(m_invokes.begin(), m_invokes.end(), [&](uint32_t id) { return s.InvokeAlive(id); });
}

}  // namespace engine
