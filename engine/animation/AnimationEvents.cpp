/*
 * Passes clip events and state ends to the registered handlers first, then to receiver components
 * on the owner's object. Both kinds of handler share one entry list and one id sequence, and a
 * dispatch picks entries by whether the matching callback is set. While a dispatch runs, a depth
 * count makes Remove mark entries instead of erasing them; the outermost dispatch erases the
 * marked ones once its handler loop ends.
 */
#include "engine/animation/AnimationEvents.h"

#include <algorithm>

#include "engine/animation/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

int AnimationEventHub::AddEventHandler(std::string functionName, AnimationEventHandler fn) {
    int id = m_nextId++;
    // Boxed so that an entry keeps its address when a handler adds another and the vector grows
    // under the running dispatch.
    m_entries.push_back(std::make_unique<Entry>(Entry{id, std::move(functionName), std::move(fn), {}}));
    return id;
}

int AnimationEventHub::AddStateEndListener(StateEndHandler fn) {
    int id = m_nextId++;
    m_entries.push_back(std::make_unique<Entry>(Entry{id, {}, {}, std::move(fn)}));
    return id;
}

void AnimationEventHub::Remove(int id) {
    for (auto& e : m_entries)
        if (e && e->id == id) {
            if (m_depth > 0) {
                // Keep the entry alive: it may be the handler that is running.
                e->id = 0;
                m_dirty = true;
            } else {
                e.reset();
                m_dirty = true;
            }
        }
    if (m_depth == 0) Compact();
}

void AnimationEventHub::Compact() {
    if (!m_dirty) return;
    // Ids count up from 1, so 0 is free to mark an entry removed during a dispatch.
    std::erase_if(m_entries, [](const std::unique_ptr<Entry>& e) { return !e || e->id == 0; });
    m_dirty = false;
}

void AnimationEventHub::DispatchEvent(Component& owner, const AnimationEventInfo& info) {
    bool heard = false;
    ++m_depth;
    // Handlers added by a handler are not called for the event under way.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = m_entries[i].get();
        if (e->id == 0 || !e->event || e->name != info.functionName) continue;
        heard = true;
        e->event(info);
    }
    --m_depth;
    // Only the outermost of nested dispatches gets here at depth 0; erasing earlier would shift
    // the indexes an outer loop still uses.
    if (m_depth == 0) Compact();
    GameObject* go = owner.gameObject;
    if (go) {
        // The size is read again on each pass because a receiver may change the component list.
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (c->IsDestroying()) continue;
            if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c)) {
                heard = true;
                r->OnAnimationEvent(info);
            }
        }
    }
    if (!heard) {
        Log::Warning("Animation event \"" + std::string(info.functionName) + "\" of clip \"" +
                     (info.clip ? info.clip->name : std::string()) + "\" on \"" +
                     (go ? go->name : std::string()) + "\" has no receiver");
    }
}

void AnimationEventHub::DispatchStateEnd(Component& owner, int layer, std::string_view stateName) {
    ++m_depth;
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = m_entries[i].get();
        if (e->id == 0 || !e->end) continue;
        e->end(layer, stateName);
    }
    --m_depth;
    if (m_depth == 0) Compact();
    if (GameObject* go = owner.gameObject) {
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (c->IsDestroying()) continue;
            if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c)) r->OnAnimationStateEnd(layer, stateName);
        }
    }
}

}  // namespace engine
