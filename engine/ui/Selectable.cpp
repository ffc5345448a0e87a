/*
 * Derives a control's state from two pointer flags and its interactability, and tints the target
 * graphic when that state changes. Pointer events set the flags and call RefreshState, which
 * UISystem also calls during the frame to catch interactability changed through plain fields.
 * Evaluate records the state in m_shown and passes it to DoStateTransition, the step subclasses
 * may replace.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::Start() {
    if (targetGraphic) return;
    targetGraphic = GetComponent<Graphic>();
    // OnEnable has already recorded the state without a graphic to tint, so RefreshState would see
    // no change; the late graphic needs this direct call.
    if (targetGraphic) Evaluate(true);
}

void Selectable::OnEnable() {
    if (!m_registered) {
        UISystem::Get().AddSelectable(this);
        m_registered = true;
    }
    Evaluate(true);
}

void Selectable::OnDisable() {
    if (m_registered) {
        if (UISystem* s = UISystem::Find()) s->RemoveSelectable(this);
        m_registered = false;
    }
    // Forgotten so that a control disabled in mid-press does not come back as Pressed.
    m_pointerInside = m_pointerDown = false;
    // Hidden controls come back untinted; OnEnable shows their state at once.
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint)
        g->CrossFadeColor(Color::white(), 0.f, true, true);
    m_shown = SelectionState::Normal;
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableFor(transform);
}

Image* Selectable::image() const {
    return dynamic_cast<Image*>(targetGraphic.get());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Needs both flags: dragging off a held control shows Normal, and dragging back on shows
    // Pressed again without a new press. Disabled is tested first and hides both.
    if (m_pointerDown && m_pointerInside) return SelectionState::Pressed;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Evaluate(bool instant) {
    if (!isActiveAndEnabled()) return;
    m_shown = currentSelectionState();
    DoStateTransition(m_shown, instant);
}

void Selectable::RefreshState() {
    // Comparing with the last shown state keeps the repeated calls in a frame from restarting a
    // fade that is already running.
    if (currentSelectionState() != m_shown) Evaluate(false);
}

Color Selectable::StateColor(SelectionState state) const {
    switch (state) {
        case SelectionState::Highlighted:
            return colors.highlightedColor;
        case SelectionState::Pressed:
            return colors.pressedColor;
        case SelectionState::Selected:
            return colors.selectedColor;
        case SelectionState::Disabled:
            return colors.disabledColor;
        case SelectionState::Normal:
            break;
    }
    return colors.normalColor;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (!gameObject->activeInHierarchy() || transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->CrossFadeColor(StateColor(state) * colors.colorMultiplier, instant ? 0.f : colors.fadeDuration, true,
                      true);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    // Other buttons leave the flag alone, so releasing the right button does not end a left press.
    if (e.button != PointerEventData::InputButton::Left) return;
    m_pointerDown = true;
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_pointerDown = false;
    RefreshState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    RefreshState();
}

}  // namespace engine
