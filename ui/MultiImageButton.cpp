#include "ui/MultiImageButton.h"

#include "engine/core/GameObject.h"

void MultiImageButton::DoStateTransition(SelectionState state, bool instant) {
    if (!gameObject->activeInHierarchy()) return;
    engine::Color tint = engine::Color::white();
    switch (state) {
        case SelectionState::Normal:
            tint = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    const float duration = instant ? 0.f : colors.fadeDuration;
    m_graphics.clear();
    gameObject->GetComponentsInChildren(m_graphics);
    for (engine::Graphic* g : m_graphics) g->CrossFadeColor(tint, duration, true, true);
}
