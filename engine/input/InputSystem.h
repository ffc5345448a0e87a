#pragma once
// Samples pointer and key input once a frame, before anything else of the input phase. Sources (the
// window backend through PointerDevice, scripts and bots through ScriptedPointer) queue events; each
// frame applies the queue in order until an event would give a button, key or finger a second edge in
// the same frame, which waits for the next frame. So a press and release that arrive between two frames are
// seen as a down frame followed by an up frame, never lost and never merged.
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"

namespace engine {

// One event of an input source. Positions are screen pixels with the origin at the bottom left.
struct PointerInput {
    enum class Kind : int {
        Down = 0,
        Move = 1,
        Up = 2,
        // Scripted sources only: the events after it wait for the next frame.
        EndOfFrame = 3,
        // A key of `key` went down or up; the pointer fields are unused.
        KeyDown = 4,
        KeyUp = 5,
    };
    Kind kind = Kind::Move;
    // -1 for the mouse; a touch's finger id otherwise.
    int pointerId = -1;
    // Mouse button of Down and Up (0, 1, 2); unused for touches.
    int button = 0;
    Vector2 position{};
    KeyCode key = KeyCode::None;
};

// Sees every event the input system applies, in order, and may stand in for the sources: while it
// replays, the events the sources (the window, a script, a bot) queue are dropped, and each frame's
// events are the ones it supplies.
class InputTap {
public:
    virtual ~InputTap() = default;
    // An event applied in this frame's input phase.
    virtual void Applied(const PointerInput& e) = 0;
    virtual bool Replaying() const = 0;
    // While replaying: appends the events of the frame whose input phase is running.
    virtual void Supply(std::vector<PointerInput>& out) = 0;
};

class InputSystem final : public WorldSystem {
public:
    static constexpr int kOrder = -1000;
    static constexpr int kMouseButtons = 3;

    InputSystem();
    int Order() const override { return kOrder; }
    void Input() override;
    // The pointer is still sampled, so a press held across a pause is not taken as a new one.
    bool InputWhilePaused() const override { return true; }

    void Enqueue(const PointerInput& e);
    // One tap at a time (none: nullptr); it must outlive the system or be taken away first.
    void SetTap(InputTap* tap) { m_tap = tap; }
    // Events not yet applied.
    size_t pendingCount() const { return m_queue.size() - m_head; }

    bool buttonDown(int b) const { return Valid(b) && m_down[b]; }
    bool buttonHeld(int b) const { return Valid(b) && m_held[b]; }
    bool buttonUp(int b) const { return Valid(b) && m_up[b]; }
    Vector2 mousePosition() const { return m_mouse; }
    bool keyDown(KeyCode k) const;
    bool keyHeld(KeyCode k) const;
    bool keyUp(KeyCode k) const;
    const std::vector<Touch>& touches() const { return m_touches; }
    const std::vector<Finger>& fingers() const { return m_fingers; }

    // Whether a screen point lies over a UI element that takes pointer events. The UI sits above
    // input and reads the pointer from it, so it is the UI that hands this in (when its event
    // system is made); the test asks the current world. Without one no finger starts over the UI.
    using UiHitTest = bool (*)(Vector2 screenPoint);
    static void SetUiHitTest(UiHitTest test) { s_uiHitTest = test; }

private:
    static bool Valid(int b) { return b >= 0 && b < kMouseButtons; }
    void BeginFrame();
    // False when the event has to wait for the next frame.
    bool Apply(const PointerInput& e);
    bool ApplyMouse(const PointerInput& e);
    bool ApplyTouch(const PointerInput& e);
    bool ApplyKey(const PointerInput& e);
    struct KeyState {
        KeyCode code = KeyCode::None;
        bool held = false, down = false, up = false;
    };
    KeyState* FindKey(KeyCode k);
    const KeyState* FindKey(KeyCode k) const;
    Touch* FindTouch(int id);
    bool TouchEdged(int id) const;
    void UpdateFingers();
    Finger* FindFinger(int index);

    std::vector<PointerInput> m_queue;
    size_t m_head = 0;
    Vector2 m_mouse{};
    bool m_held[kMouseButtons] = {};
    bool m_down[kMouseButtons] = {};
    bool m_up[kMouseButtons] = {};
    std::vector<Touch> m_touches;
    KeyState m_keys[4] = {{KeyCode::Escape}, {KeyCode::Space}, {KeyCode::Return}, {KeyCode::F3}};
    std::vector<int> m_touchEdges;  // finger ids that began or ended this frame
    int m_mouseTouch = -2;          // the finger id driving button 0, or -2 for none
    std::vector<Finger> m_fingers;
    InputTap* m_tap = nullptr;
    static inline UiHitTest s_uiHitTest = nullptr;
};

// The window backend's way in: events pushed here reach the current world's input system.
class PointerDevice {
public:
    static void Push(const PointerInput& e);
    static void PushKey(KeyCode key, bool down);
};

}  // namespace engine
