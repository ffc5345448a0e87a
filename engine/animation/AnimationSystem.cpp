#include "engine/animation/AnimationSystem.h"

#include <algorithm>

namespace engine {

void AnimationSystem::Add(AnimationTickable* t) {
    if (!t || t->m_systemSlot >= 0) return;
    t->m_systemSlot = static_cast<int>(m_items.size());
    m_items.push_back(t);
    ++m_live;
}

void AnimationSystem::Remove(AnimationTickable* t) {
    if (!t || t->m_systemSlot < 0) return;
    m_items[static_cast<size_t>(t->m_systemSlot)] = nullptr;
    t->m_systemSlot = -1;
    --m_live;
    // Holes are closed once per frame, so a scene unload does not shift the list per object.
    m_holes = true;
}

void AnimationSystem::Compact() {
    if (!m_holes) return;
    std::erase(m_items, nullptr);
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->m_systemSlot = static_cast<int>(i);
    m_holes = false;
}

void AnimationSystem::Animate() {
    const TimeState& ts = World::Current().time();
    Compact();
    // Those enabled by an event handler during this pass start with the next frame.
    const size_t count = m_items.size();
    for (size_t i = 0; i < count; ++i)
        if (AnimationTickable* t = m_items[i]) t->Tick(ts.deltaTime, ts.unscaledDeltaTime);
}

}  // namespace engine
