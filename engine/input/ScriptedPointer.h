#pragma once
// A pointer driven by a script (tests, the autoplay bot). Every call takes one frame: its events are
// applied in the input phase of the next frame not already taken by earlier calls, so a script reads
// frame by frame. It feeds the same queue as the device, so edges and positions behave identically.
#include "engine/input/InputSystem.h"
#include "engine/math/Vector.h"

namespace engine {

class ScriptedPointer {
public:
    // The mouse (pointerId -1, the given button) or a touch finger (pointerId >= 0).
    explicit ScriptedPointer(int pointerId = -1, int button = 0);

    void Press(float x, float y);
    void Press(Vector2 p) { Press(p.x, p.y); }
    void MoveTo(float x, float y);
    void MoveTo(Vector2 p) { MoveTo(p.x, p.y); }
    // At the last position.
    void Release();
    // Press, then release in the following frame.
    void Tap(float x, float y);
    void Tap(Vector2 p) { Tap(p.x, p.y); }
    // Press at from, then `frames` moves in equal steps ending at to, then release at to: frames + 2
    // frames in all.
    void Drag(Vector2 from, Vector2 to, int frames);
    // Frames in which nothing happens.
    void Wait(int frames);

    Vector2 position() const { return m_position; }
    bool pressed() const { return m_pressed; }

private:
    void Push(PointerInput::Kind kind, Vector2 p);
    void EndFrame();

    int m_pointerId;
    int m_button;
    Vector2 m_position{};
    bool m_pressed = false;
};

}  // namespace engine
