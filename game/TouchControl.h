#pragma once
// Forwards the pointer going down on, up from, or dragging over this object's UI element to
// bindable lists, so assets can hook controls to it without a component of their own.
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/ui/PointerEventData.h"

// A bindable list of listeners that receive the pointer event data.
class PointerEvent : public engine::EventList<engine::PointerEventData&> {};

class TouchControl final : public engine::Behaviour,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IDragHandler {
public:
    TouchControl() : Behaviour(FrameHooks::Unused) {}

    PointerEvent onPointerDown;
    PointerEvent onPointerUp;
    PointerEvent onDrag;

    void OnPointerDown(engine::PointerEventData& eventData) override { onPointerDown.Invoke(eventData); }
    void OnPointerUp(engine::PointerEventData& eventData) override { onPointerUp.Invoke(eventData); }
    void OnDrag(engine::PointerEventData& eventData) override { onDrag.Invoke(eventData); }
};
