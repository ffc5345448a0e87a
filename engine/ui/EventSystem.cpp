/*
 * Turns the state of the primary button into handler calls on UI objects. Each frame Input runs at
 * most one of Press, Held and Release, and the last two act only after a Press has set m_tracking.
 * They raycast over the UI system's graphics, keep the targets in Refs and share one event record,
 * m_data. Refresh copies the Refs into the record's raw pointers, so it has to run after a target
 * changes and before handlers read the record.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// Counts the ancestors: an object without a parent has depth 0.
int Depth(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

// Whether a is drawn after b in depth-first order (so above it).
bool DrawnAfter(const Transform* a, const Transform* b) {
    if (a == b) return false;
    int da = Depth(a), db = Depth(b);
    const Transform* pa = a;
    const Transform* pb = b;
    // Lifts the deeper side to the other's depth. Meeting the other object on the way settles the
    // matter, since a child is drawn over its ancestors.
    while (da > db) {
        if (pa->parent() == b) return true;  // b is an ancestor of a
        pa = pa->parent();
        --da;
    }
    while (db > da) {
        if (pb->parent() == a) return false;  // a is an ancestor of b
        pb = pb->parent();
        --db;
    }
    // Climbing in step ends at two siblings, or at two roots, whose parents are both null. For
    // A/B/C against A/D, C is first lifted to B, and then B and D are compared by sibling index.
    while (pa->parent() != pb->parent()) {
        pa = pa->parent();
        pb = pb->parent();
    }
    return pa->GetSiblingIndex() > pb->GetSiblingIndex();
}

// A candidate with the keys that Above compares; a null graphic means nothing has been hit yet.
struct Hit {
    Graphic* graphic = nullptr;
    int order = 0;
    uint64_t rootSerial = 0;
};

// Each key counts only when the ones before it tie: order 5 with serial 1 lies above order 0 with
// serial 9.
bool Above(const Hit& a, const Hit& b) {
    if (a.order != b.order) return a.order > b.order;
    if (a.rootSerial != b.rootSerial) return a.rootSerial > b.rootSerial;
    return DrawnAfter(a.graphic->transform, b.graphic->transform);
}

// The canvases above g must all be enabled, and there must be one.
bool ResolveCanvas(Graphic* g, Hit& h) {
    Canvas* nearest = nullptr;
    Canvas* root = nullptr;
    // Walks all the way up, so the last canvas met is the root and a disabled one at any level
    // rejects the graphic.
    for (Transform* t = g->transform; t; t = t->parent()) {
        if (auto* c = t->gameObject->GetComponent<Canvas>()) {
            if (!c->enabled()) return false;
            if (!nearest) nearest = c;
            root = c;
        }
    }
    if (!nearest) return false;
    // The order comes from the nearest canvas, which may override, but the serial is the root's,
    // so equal orders within one root fall through to hierarchy order.
    h.order = nearest->effectiveSortingOrder();
    h.rootSerial = root->serial();
    return true;
}

}  // namespace

// A component that is not a Behaviour is judged by its object's active state alone.
bool EventSystem::Usable(Component* c) {
    if (c->IsDestroying()) return false;
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->gameObject->activeInHierarchy();
}

EventSystem::EventSystem() {
    // Input marks fingers that start over the UI; it cannot see the UI itself.
    InputSystem::SetUiHitTest(&EventSystem::IsScreenPointOverUI);
}

EventSystem* EventSystem::current() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<EventSystem>() : nullptr;
}

// Looks up the system on each call, so the static hook answers for whichever world is current.
bool EventSystem::IsScreenPointOverUI(Vector2 p) {
    EventSystem* es = current();
    return es && es->Raycast(p).isValid();
}

bool EventSystem::IsPointerOverUI() {
    return IsScreenPointOverUI(engine::Input::mousePosition());
}

RaycastResult EventSystem::Raycast(Vector2 p) const {
    UISystem* ui = UISystem::Find();
    if (!ui) return {};
    // One pass brings every rectangle up to date; handlers may have moved things since the last.
    ui->SyncLayout();
    Hit best;
    const World* world = World::CurrentOrNull();
    const bool paused = world && world->applicationPaused();
    for (Graphic* g : ui->graphics()) {
        if (!g->raycastTarget || g->IsDestroying() || g->gameObject->IsDestroying() ||
            !g->isActiveAndEnabled())
            continue;
        // Under a paused application's platform screen nothing of the game can be pointed at.
        if (paused && !World::RunsWhilePaused(g->gameObject)) continue;
        RectTransform* rt = g->rectTransform();
        // Relies on the SyncLayout above. Testing the point first spares graphics elsewhere the
        // walk up through their canvases.
        if (!rt || !rt->SyncedContains(p)) continue;
        Hit h;
        h.graphic = g;
        if (!ResolveCanvas(g, h)) continue;
        if (!CanvasGroup::BlocksRaycastsFor(g->transform)) continue;
        if (!best.graphic || Above(h, best)) best = h;
    }
    if (!best.graphic) return {};
    return RaycastResult{best.graphic->gameObject, p, best.order};
}

void EventSystem::Refresh() {
    m_data.pointerPress = m_press.get();
    m_data.rawPointerPress = m_rawPress.get();
    m_data.pointerDrag = m_drag.get();
    // The record's pointerEnter is the element under the pointer, not the handler object kept in
    // m_enter.
    m_data.pointerEnter = m_current.get();
    m_data.pointerCurrentRaycast.gameObject = m_current.get();
    if (!m_rawPress) m_data.pointerPressRaycast.gameObject = nullptr;
}

// Compares handler objects rather than elements, so moving between two children of one enter
// handler raises neither event.
void EventSystem::SetEnter(GameObject* target) {
    GameObject* handler = GetEventHandler<IPointerEnterHandler>(target);
    if (m_enter.get() == handler) return;
    GameObject* old = m_enter.get();
    m_enter = handler;
    Refresh();
    Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(m_data); });
    Execute<IPointerEnterHandler>(handler, [&](IPointerEnterHandler& h) { h.OnPointerEnter(m_data); });
}

void EventSystem::Press(Vector2 pos) {
    m_tracking = true;
    // A fresh record drops what the last gesture left; the running click count survives in
    // m_clickCount.
    m_data = PointerEventData{};
    m_data.position = m_data.pressPosition = pos;
    RaycastResult hit = Raycast(pos);
    m_current = hit.gameObject;
    m_data.pointerCurrentRaycast = m_data.pointerPressRaycast = hit;
    m_data.eligibleForClick = true;
    SetEnter(hit.gameObject);

    // When a click handler stands in as press target, downTarget stays null and Execute does
    // nothing with it.
    GameObject* press = GetEventHandler<IPointerDownHandler>(hit.gameObject);
    GameObject* downTarget = press;
    if (!press) press = GetEventHandler<IPointerClickHandler>(hit.gameObject);
    m_press = press;
    m_rawPress = hit.gameObject;
    // The drag target is settled here and stays the same wherever the pointer moves later.
    m_drag = GetEventHandler<IDragHandler>(hit.gameObject);
    Refresh();
    Execute<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(m_data); });
}

void EventSystem::Held() {
    const Vector2 pos = engine::Input::mousePosition();
    // The delta has to be taken before position is overwritten.
    m_data.delta = pos - m_data.position;
    m_data.position = pos;
    const bool moved = m_data.delta.x != 0.f || m_data.delta.y != 0.f;
    // A still pointer keeps its last raycast, so enter and exit are worked out only on movement.
    if (moved) {
        RaycastResult hit = Raycast(pos);
        m_current = hit.gameObject;
        m_data.pointerCurrentRaycast = hit;
        SetEnter(hit.gameObject);
    }
    GameObject* drag = m_drag.get();
    if (!drag) return;
    if (!m_data.dragging) {
        const float t = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root: at a threshold of 10, a move of (6, 8) gives 100,
        // which is not below 100, so the drag begins.
        if (m_data.useDragThreshold && (pos - m_data.pressPosition).sqrMagnitude() < t * t) return;
        m_data.dragging = true;
        Refresh();
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(m_data); });
        if (GameObject* press = m_press.get(); press && press != drag) {
            // The drag takes the press over: the pressed object is let go and no click follows.
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
            m_data.eligibleForClick = false;
            m_press.reset();
        }
    }
    // The Ref is tested again because begin and up handlers may have run since it was read. The
    // frame that begins a drag by movement also delivers its first OnDrag.
    if (moved && m_drag) {
        Refresh();
        Execute<IDragHandler>(m_drag.get(), [&](IDragHandler& h) { h.OnDrag(m_data); });
    }
}

// The order is up, click, last movement, end of drag, then exit.
void EventSystem::Release() {
    const Vector2 pos = engine::Input::mousePosition();
    m_data.delta = pos - m_data.position;
    m_data.position = pos;
    RaycastResult hit = Raycast(pos);
    m_current = hit.gameObject;
    m_data.pointerCurrentRaycast = hit;
    Refresh();

    GameObject* press = m_press.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
    // Pressing a button and releasing over its child label still clicks, as the search from the
    // label leads up to the same button.
    if (press && m_data.eligibleForClick && GetEventHandler<IPointerClickHandler>(hit.gameObject) == press) {
        const float now = Time::unscaledTime();
        // Clicks less than 0.3 seconds apart add up: at 1.0, 1.2 and 1.6 the counts are 1, 2 and
        // 1. Unscaled time keeps this independent of the game's time scale.
        m_clickCount = now - m_lastClickTime < 0.3f ? m_clickCount + 1 : 1;
        m_data.clickCount = m_clickCount;
        m_data.clickTime = m_lastClickTime = now;
        Refresh();
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(m_data); });
    }
    if (m_drag && m_data.dragging) {
        // The movement of the release frame is still part of the drag.
        if (m_data.delta.x != 0.f || m_data.delta.y != 0.f) {
            Refresh();
            Execute<IDragHandler>(m_drag.get(), [&](IDragHandler& h) { h.OnDrag(m_data); });
        }
        Refresh();
        Execute<IEndDragHandler>(m_drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(m_data); });
    }
    // Press and drag are cleared before SetEnter, so exit handlers see neither; m_current is
    // cleared after it, so they still see the element under the pointer.
    m_press.reset();
    m_rawPress.reset();
    m_drag.reset();
    m_data.dragging = false;
    m_data.eligibleForClick = false;
    SetEnter(nullptr);
    m_current.reset();
    // SetEnter returns before its own Refresh when nothing was entered, and m_current has just
    // changed, so the record is brought up to date here.
    Refresh();
    m_tracking = false;
}

void EventSystem::Input() {
    if (engine::Input::GetMouseButtonDown(0)) {
        Press(engine::Input::mousePosition());
    } else if (engine::Input::GetMouseButton(0)) {
        // A button held since before tracking began is ignored until its next press.
        if (m_tracking) Held();
    } else if (engine::Input::GetMouseButtonUp(0)) {
        if (m_tracking) Release();
    }
}

}  // namespace engine
