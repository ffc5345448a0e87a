/*
 * Fades all collected graphics to the state's colour; an instant transition uses duration 0, and a
 * button inactive in the hierarchy is skipped.
 */
#include "ui/MultiImageButton.h"

#include "engine/core/GameObject.h"

void MultiImageButton::DoStateTransition(SelectionState state, bool instant) {
    if (!gameObject->activeInHierarchy()) return;
    const engine::Color tint = StateColor(state);
    const float duration = instant ? 0.f : colors.fadeDuration;
    m_graphics.clear();
    gameObject->GetComponentsInChildren(m_graphics);
    for (engine::Graphic* g : m_graphics) g->CrossFadeColor(tint, duration, true, true);
}
