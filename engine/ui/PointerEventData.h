#pragma once
// What a pointer handler is told, and the handler interfaces. A component takes an event by deriving
// from the interface as well as from Behaviour; the event system finds it by walking up from the
// element under the pointer to the nearest object with an active, enabled handler.
#include "engine/math/Vector.h"

namespace engine {

class GameObject;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Vector2 screenPosition{};
    int sortingOrder = 0;
    bool isValid() const { return gameObject != nullptr; }
};

// The objects named here are valid for the duration of the handler call only.
struct PointerEventData {
    enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

    InputButton button = InputButton::Left;
    // -1 for the mouse (and the touch that drives it).
    int pointerId = -1;
    Vector2 position{};
    // Movement since the previous frame.
    Vector2 delta{};
    Vector2 pressPosition{};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object that took the press (its down handler, or failing that its click handler).
    GameObject* pointerPress = nullptr;
    // The topmost element under the pointer at the press, handler or not.
    GameObject* rawPointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    GameObject* pointerEnter = nullptr;
    bool eligibleForClick = false;
    bool dragging = false;
    // Drags begin only once the pointer has left the drag threshold around the press.
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.f;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
