#pragma once
// The base of controls the pointer operates: interactability (its own flag and the canvas groups
// above), a selection state from the pointer (normal, highlighted while the pointer is over it,
// pressed while held over it, disabled), and a colour tint of its target graphic for each state.
// The tint goes through Graphic::CrossFadeColor on real time, so it runs while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color::FromBytes(245, 245, 245);
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color selectedColor = Color::FromBytes(245, 245, 245);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition : int { None = 0, ColorTint = 1 };
    // Selected is never entered from the pointer (there is no keyboard navigation); it exists for
    // overrides of DoStateTransition that handle every state.
    enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    // Read every frame; a change shows from the same frame's animate phase on.
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic the tint applies to; when empty at wake, the first graphic on this object.
    Ref<Graphic> targetGraphic;

    // Own flag and every canvas group that applies.
    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }
    // The target graphic when it is an image.
    Image* image() const;
    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    void Awake() override;
    // Looks for the target graphic again, for a graphic added after the control outside a build.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Shows the state; instant skips the fade. Overrides replace the tint (a button that tints
    // several graphics, for one).
    virtual void DoStateTransition(SelectionState state, bool instant);
    // The colour block's colour for a state, before its multiplier.
    Color StateColor(SelectionState state) const;

    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }

private:
    friend class UISystem;
    // Transitions when the state differs from the one last shown.
    void RefreshState();
    void Evaluate(bool instant);

    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_registered = false;
    SelectionState m_shown = SelectionState::Normal;
};

}  // namespace engine
