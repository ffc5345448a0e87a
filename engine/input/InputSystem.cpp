/*
 * Turns queued pointer and key events into the button, touch, key and finger state of one frame.
 * Sources append to a single queue through Enqueue; Input() clears the previous frame's edges,
 * applies events from m_head on until one has to wait, then derives the fingers from the touches
 * and the mouse. An Apply function that returns false leaves its event at the head, which also
 * holds back everything queued behind it, so order is kept across pointers and keys. The static
 * Input and Gestures functions only read this state and fall back to defaults when there is no
 * world or no input system.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

EventList<const Finger&> Gestures::OnFingerDown;
EventList<const Finger&> Gestures::OnFingerUp;

InputSystem::InputSystem() {
    m_queue.reserve(64);
    m_touches.reserve(10);
    m_touchEdges.reserve(10);
    // One more than the touches, since the mouse can be a finger beside them.
    m_fingers.reserve(11);
}

void InputSystem::Enqueue(const PointerInput& e) {
    if (m_tap && m_tap->Replaying()) return;  // the frame's input comes from the tap alone
    // Applied events are dropped only once all are applied, so the queue keeps its capacity.
    if (m_head == m_queue.size()) {
        m_queue.clear();
        m_head = 0;
    }
    m_queue.push_back(e);
}

void InputSystem::BeginFrame() {
    for (int b = 0; b < kMouseButtons; ++b) m_down[b] = m_up[b] = false;
    for (KeyState& k : m_keys) k.down = k.up = false;
    // Ended touches stay listed through the frame of their lift and go here. This must come before
    // the loop below, which would turn them back into stationary touches.
    std::erase_if(m_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    m_touchEdges.clear();
}

Touch* InputSystem::FindTouch(int id) {
    for (Touch& t : m_touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool InputSystem::TouchEdged(int id) const {
    return std::find(m_touchEdges.begin(), m_touchEdges.end(), id) != m_touchEdges.end();
}

bool InputSystem::ApplyMouse(const PointerInput& e) {
    if (e.kind == PointerInput::Kind::Move) {
        m_mouse = e.position;
        return true;
    }
    // An unusable event still counts as applied: returning false would leave it at the head and
    // block the queue for good.
    if (!Valid(e.button)) {
        Log::Warning("Input: ignored an event of unknown mouse button " + std::to_string(e.button));
        return true;
    }
    const int b = e.button;
    if (m_down[b] || m_up[b]) return false;  // a second edge waits for the next frame
    m_mouse = e.position;
    // A press of a held button or a release of a free one makes no edge, though its position has
    // been taken above.
    if (e.kind == PointerInput::Kind::Down && !m_held[b]) {
        m_held[b] = m_down[b] = true;
    } else if (e.kind == PointerInput::Kind::Up && m_held[b]) {
        m_held[b] = false;
        m_up[b] = true;
    }
    return true;
}

bool InputSystem::ApplyTouch(const PointerInput& e) {
    const int id = e.pointerId;
    Touch* t = FindTouch(id);
    switch (e.kind) {
        case PointerInput::Kind::Down:
            // Checked before t, because a finger lifted this frame is still in m_touches: its new
            // press must wait, not pass for a duplicate.
            if (TouchEdged(id)) return false;
            if (t) return true;  // already down
            // This finger could take over button 0, so it waits if that button already had an
            // edge. Lifting the driving finger and pressing another between two frames thus gives
            // an up frame, then a down frame.
            if (m_mouseTouch == -2 && (m_down[0] || m_up[0])) return false;
            m_touches.push_back(Touch{id, e.position, {}, TouchPhase::Began});
            m_touchEdges.push_back(id);
            if (m_mouseTouch == -2 && !m_held[0]) {
                // The first touch stands in for the primary mouse button, as phone players do.
                m_mouseTouch = id;
                m_mouse = e.position;
                m_held[0] = m_down[0] = true;
            }
            return true;
        case PointerInput::Kind::Move:
            if (!t) return true;
            // Moves within one frame add up: going from x 10 to 13 and then to 18 leaves a delta
            // of 8.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            // A touch that began this frame stays Began even if it also moved, so its start is not
            // hidden from readers of the phase.
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            if (id == m_mouseTouch) m_mouse = e.position;
            return true;
        case PointerInput::Kind::Up:
            if (!t) return true;
            if (TouchEdged(id)) return false;
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Ended;
            m_touchEdges.push_back(id);
            // Frees button 0 for the next new touch; fingers already down do not take it over,
            // since a driver is chosen only on Down.
            if (id == m_mouseTouch) {
                m_mouseTouch = -2;
                m_mouse = e.position;
                m_held[0] = false;
                m_up[0] = true;
            }
            return true;
        case PointerInput::Kind::EndOfFrame:
        case PointerInput::Kind::KeyDown:
        case PointerInput::Kind::KeyUp:
            return true;
    }
    return true;
}

// Null for a key outside the fixed table m_keys, which makes ApplyKey drop its events and the key
// queries answer false.
InputSystem::KeyState* InputSystem::FindKey(KeyCode k) {
    for (KeyState& s : m_keys)
        if (s.code == k) return &s;
    return nullptr;
}
const InputSystem::KeyState* InputSystem::FindKey(KeyCode k) const {
    return const_cast<InputSystem*>(this)->FindKey(k);
}
bool InputSystem::keyDown(KeyCode k) const {
    const KeyState* s = FindKey(k);
    return s && s->down;
}
bool InputSystem::keyHeld(KeyCode k) const {
    const KeyState* s = FindKey(k);
    return s && s->held;
}
bool InputSystem::keyUp(KeyCode k) const {
    const KeyState* s = FindKey(k);
    return s && s->up;
}

bool InputSystem::ApplyKey(const PointerInput& e) {
    KeyState* k = FindKey(e.key);
    const bool press = e.kind == PointerInput::Kind::KeyDown;
    // A press of a held key (a repeat) or a release of a free one changes nothing.
    if (!k || press == k->held) return true;
    if (k->down || k->up) return false;  // a second edge waits for the next frame
    k->held = press;
    (press ? k->down : k->up) = true;
    return true;
}

bool InputSystem::Apply(const PointerInput& e) {
    // Keys are sorted out first: PushKey leaves pointerId at its default of -1, which would
    // otherwise send them to ApplyMouse.
    if (e.kind == PointerInput::Kind::KeyDown || e.kind == PointerInput::Kind::KeyUp) return ApplyKey(e);
    return e.pointerId < 0 ? ApplyMouse(e) : ApplyTouch(e);
}

Finger* InputSystem::FindFinger(int index) {
    for (Finger& f : m_fingers)
        if (f.Index == index) return &f;
    return nullptr;
}

// Carries fingers over from frame to frame, matched by index. All of them are brought up to date
// before the first notification, so a listener reading Fingers() sees the whole frame.
void InputSystem::UpdateFingers() {
    // Removes fingers lifted in the previous frame; they were kept that long so that Up could be
    // read.
    std::erase_if(m_fingers, [](const Finger& f) { return !f.Set; });
    const float dt = engine::Time::unscaledDeltaTime();
    auto track = [&](int index, bool held, Vector2 pos) {
        Finger* f = FindFinger(index);
        if (!f) {
            // Nothing is made for a pointer that is not held, which keeps an idle mouse out of the
            // list.
            if (!held) return;
            m_fingers.push_back(Finger{});
            f = &m_fingers.back();
            f->Index = index;
            f->StartScreenPosition = f->LastScreenPosition = f->ScreenPosition = pos;
            // Asked only at the press, so a finger that later slides on or off the UI keeps its
            // first answer.
            f->StartedOverGui = s_uiHitTest && s_uiHitTest(pos);
            f->Set = f->Down = true;
            return;
        }
        f->Down = false;
        f->LastSet = f->Set;
        f->Age += dt;
        f->LastScreenPosition = f->ScreenPosition;
        f->ScreenPosition = pos;
        f->Set = held;
        f->Up = !held;
    };
    for (const Touch& t : m_touches)
        track(t.fingerId, t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled, t.position);
    // The mouse is a finger of its own only while no touch drives button 0.
    if (m_mouseTouch == -2) track(-1, m_held[0], m_mouse);
    // A listener may read Fingers(); each gets its own copy of the finger.
    for (size_t i = 0; i < m_fingers.size(); ++i) {
        Finger f = m_fingers[i];
        if (f.Down) Gestures::OnFingerDown.Invoke(f);
        if (f.Up) Gestures::OnFingerUp.Invoke(f);
    }
}

void InputSystem::Input() {
    BeginFrame();
    if (m_tap && m_tap->Replaying()) {
        if (m_head == m_queue.size()) {
            m_queue.clear();
            m_head = 0;
        }
        // Supplied events go straight into the queue, since Enqueue drops whatever arrives during
        // a replay.
        m_tap->Supply(m_queue);
        PointerInput end;
        end.kind = PointerInput::Kind::EndOfFrame;
        m_queue.push_back(end);
    }
    while (m_head < m_queue.size()) {
        const PointerInput& e = m_queue[m_head];
        // The marker itself is consumed, so the next frame starts with the event behind it.
        if (e.kind == PointerInput::Kind::EndOfFrame) {
            ++m_head;
            break;
        }
        // The event is offered again next frame, once BeginFrame has cleared the edges. With a
        // finger's Down and Up queued together, Down applies now, Up stops the loop here, and Up
        // applies in the following frame. The tap hears of an event only when it has been applied.
        if (!Apply(e)) break;
        if (m_tap) m_tap->Applied(e);
        ++m_head;
    }
    if (m_head == m_queue.size()) {
        m_queue.clear();
        m_head = 0;
    }
    UpdateFingers();
}

const std::vector<Finger>& Gestures::Fingers() {
    static const std::vector<Finger> none;
    World* w = World::CurrentOrNull();
    InputSystem* s = w ? w->GetSystem<InputSystem>() : nullptr;
    return s ? s->fingers() : none;
}

void PointerDevice::Push(const PointerInput& e) {
    World* w = World::CurrentOrNull();
    if (!w) return;  // no world, nobody to tell
    // The first event creates the system, whereas the reading functions only look it up and never
    // add one.
    w->GetOrAddSystem<InputSystem>().Enqueue(e);
}

void PointerDevice::PushKey(KeyCode key, bool down) {
    PointerInput e;
    e.kind = down ? PointerInput::Kind::KeyDown : PointerInput::Kind::KeyUp;
    e.key = key;
    Push(e);
}

// ---------------------------------------------------------------- facade

namespace {
InputSystem* Sys() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<InputSystem>() : nullptr;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    InputSystem* s = Sys();
    return s && s->buttonDown(button);
}
bool Input::GetMouseButton(int button) {
    InputSystem* s = Sys();
    return s && s->buttonHeld(button);
}
bool Input::GetMouseButtonUp(int button) {
    InputSystem* s = Sys();
    return s && s->buttonUp(button);
}
Vector3 Input::mousePosition() {
    InputSystem* s = Sys();
    return s ? Vector3(s->mousePosition()) : Vector3{};
}
int Input::touchCount() {
    InputSystem* s = Sys();
    return s ? static_cast<int>(s->touches().size()) : 0;
}
bool Input::GetKeyDown(KeyCode key) {
    InputSystem* s = Sys();
    return s && s->keyDown(key);
}
bool Input::GetKey(KeyCode key) {
    InputSystem* s = Sys();
    return s && s->keyHeld(key);
}
bool Input::GetKeyUp(KeyCode key) {
    InputSystem* s = Sys();
    return s && s->keyUp(key);
}
Touch Input::GetTouch(int index) {
    InputSystem* s = Sys();
    if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return {};
    return s->touches()[static_cast<size_t>(index)];
}

}  // namespace engine
