#pragma once
// Delivers the primary pointer (mouse button 0, or the touch that drives it) to the UI, in the input
// phase after the pointer is sampled and the layout reconciled.
//
// Each event goes to the topmost element under the pointer that takes pointer events: an active,
// enabled Graphic with raycastTarget, inside canvases that are all enabled, not under a canvas group
// whose blocksRaycasts is false. Topmost means the higher canvas sorting order, then the later
// created root canvas, then the later in depth-first hierarchy order (children above their parent,
// later siblings above earlier ones). From that element the event goes to the nearest object up the
// parent chain with an active, enabled handler for it, and to nothing else; an element without one
// swallows the event.
//
//  - down: the press goes to the nearest down handler, or failing that the nearest click handler;
//    that object is the press target.
//  - up: to the press target, wherever the pointer is now.
//  - click: to the press target when it is also the nearest click handler under the pointer at the
//    release and no drag took the press away.
//  - drag: the nearest drag handler at the press begins a drag once the pointer moves
//    pixelDragThreshold pixels from the press, then gets every movement (a last one with the release
//    position) and the end at the release. A drag on another object than the press target gives the
//    press target its up at once and cancels the click.
//  - enter and exit follow the nearest enter (exit) handler under the pointer while it is held; the
//    pointer leaves at the release, as a finger does.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class EventSystem final : public WorldSystem {
public:
    static constexpr int kOrder = -800;

    int pixelDragThreshold = 10;

    EventSystem();
    int Order() const override { return kOrder; }
    void Input() override;
    // While paused only the platform's screens take presses.
    bool InputWhilePaused() const override { return true; }

    // The current world's event system, or null.
    static EventSystem* current();
    // Whether a UI element that takes pointer events is under the pointer now. Game code that
    // reads the pointer directly asks it to ignore presses meant for the UI.
    static bool IsPointerOverUI();
    static bool IsScreenPointOverUI(Vector2 screenPoint);

    // The topmost element under the screen point (invalid result when none).
    RaycastResult Raycast(Vector2 screenPoint) const;
    // The pointer as last delivered.
    const PointerEventData& pointerData() const { return m_data; }

    // The nearest object from go up its parents with an active, enabled handler of T.
    template <class T>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform : nullptr; t; t = t->parent())
            if (HasHandler<T>(t->gameObject)) return t->gameObject;
        return nullptr;
    }
    // Calls f on every active, enabled handler of T on go; false when there was none.
    template <class T, class F>
    static bool Execute(GameObject* go, F&& f) {
        if (!go || go->IsDestroying()) return false;
        bool any = false;
        const auto& comps = go->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!Usable(c)) continue;
            if (T* h = dynamic_cast<T*>(c)) {
                any = true;
                f(*h);
            }
        }
        return any;
    }

private:
    template <class T>
    static bool HasHandler(GameObject* go) {
        if (go->IsDestroying()) return false;
        for (const auto& c : go->components())
            if (Usable(c.get()) && dynamic_cast<T*>(c.get())) return true;
        return false;
    }
    static bool Usable(Component* c);
    void Refresh();
    void SetEnter(GameObject* target);
    void Press(Vector2 pos);
    void Held();
    void Release();

    PointerEventData m_data;
    Ref<GameObject> m_press, m_rawPress, m_drag, m_enter, m_current;
    bool m_tracking = false;
    float m_lastClickTime = -1000.f;
    int m_clickCount = 0;
};

}  // namespace engine
