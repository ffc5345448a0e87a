#include "engine/ui/UISystem.h"

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

UISystem::UISystem() {
    m_graphics.reserve(128);
    m_rects.reserve(256);
    m_selectables.reserve(32);
    m_fades.reserve(32);
}

UISystem& UISystem::Get() {
    World& w = World::Current();
    UISystem& s = w.GetOrAddSystem<UISystem>();
    // Anything that draws can be pointed at.
    w.GetOrAddSystem<EventSystem>();
    return s;
}

UISystem* UISystem::Find() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<UISystem>() : nullptr;
}

void UISystem::SyncLayout() {
    // Pass numbers skip 0, which means "recompute regardless".
    if (++m_pass == 0) ++m_pass;
    // Index loop: a layout change may enable nothing, but the list is never walked by reference.
    for (size_t i = 0; i < m_rects.size(); ++i) m_rects[i]->UpdateLayout(m_pass);
}

void UISystem::RefreshSelectables() {
    for (size_t i = 0; i < m_selectables.size(); ++i) m_selectables[i]->RefreshState();
}

void UISystem::AdvanceFades() {
    const float dt = Time::deltaTime();
    const float udt = Time::unscaledDeltaTime();
    for (size_t i = m_fades.size(); i-- > 0;) {
        if (i >= m_fades.size()) continue;
        if (!m_fades[i]->StepFade(dt, udt)) {
            m_fades[i] = m_fades.back();
            m_fades.pop_back();
        }
    }
}

void UISystem::Input() {
    SyncLayout();
    RefreshSelectables();
}

void UISystem::Animate() {
    SyncLayout();
    RefreshSelectables();
    AdvanceFades();
}

void UISystem::Render() {
    SyncLayout();
}

}  // namespace engine
