/*
 * Queues pointer events for the input system frame by frame: Press, MoveTo and Release each push
 * one event followed by an EndOfFrame marker, at which Input() stops for that frame. Tap and Drag
 * are built from these three. position() and pressed() change as soon as a call queues its event,
 * before any frame has applied it.
 */
#include "engine/input/ScriptedPointer.h"

#include "engine/core/World.h"

namespace engine {

ScriptedPointer::ScriptedPointer(int pointerId, int button) : m_pointerId(pointerId), m_button(button) {
    World::Current().GetOrAddSystem<InputSystem>();
}

void ScriptedPointer::Push(PointerInput::Kind kind, Vector2 p) {
    PointerInput e;
    e.kind = kind;
    e.pointerId = m_pointerId;
    e.button = m_button;
    e.position = p;
    World::Current().GetOrAddSystem<InputSystem>().Enqueue(e);
}

void ScriptedPointer::EndFrame() {
    Push(PointerInput::Kind::EndOfFrame, m_position);
}

void ScriptedPointer::Press(float x, float y) {
    m_position = {x, y};
    m_pressed = true;
    Push(PointerInput::Kind::Down, m_position);
    EndFrame();
}

void ScriptedPointer::MoveTo(float x, float y) {
    m_position = {x, y};
    Push(PointerInput::Kind::Move, m_position);
    EndFrame();
}

void ScriptedPointer::Release() {
    m_pressed = false;
    Push(PointerInput::Kind::Up, m_position);
    EndFrame();
}

void ScriptedPointer::Tap(float x, float y) {
    Press(x, y);
    Release();
}

void ScriptedPointer::Drag(Vector2 from, Vector2 to, int frames) {
    Press(from);
    // Keeps the division below away from zero. With 4 frames from x 0 to 100, the moves land on
    // 25, 50, 75 and 100.
    if (frames < 1) frames = 1;
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        MoveTo(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    Release();
}

void ScriptedPointer::Wait(int frames) {
    for (int i = 0; i < frames; ++i) EndFrame();
}

}  // namespace engine
