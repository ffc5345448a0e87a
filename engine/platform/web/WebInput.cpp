/*
 * Turns the browser's mouse, touch and key events into entries for PointerDevice. InstallInput
 * stores the canvas selector and registers the callbacks; from then on each pointer event has its
 * position mapped by ToScreen before it is pushed, while touches must first be accepted by
 * g_touch. The selector and the followed finger are file-wide state, so one canvas is served at a
 * time.
 */
#include "engine/platform/web/WebInput.h"

#include <emscripten/html5.h>

#include "engine/input/FirstTouch.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/sdl/GlRenderer.h"

namespace engine::platform::web {

namespace {

std::string g_canvas;
engine::FirstTouch g_touch;

// From the canvas's CSS box through its drawing buffer onto the picture as the renderer fits it
// there, so a touch lands on what is drawn under it whatever the shapes of the page and the device.
Vector2 ToScreen(double cssX, double cssY) {
    // Both sizes are asked for on each event, so a resized page or buffer needs no notice here.
    // With a box 400 wide over a buffer 800 wide, a cssX of 100 becomes 200 in the buffer.
    double w = 1, h = 1;
    emscripten_get_element_css_size(g_canvas.c_str(), &w, &h);
    int dw = 1, dh = 1;
    emscripten_get_canvas_element_size(g_canvas.c_str(), &dw, &dh);
    // A canvas without an area has no position to map to, and the divisions below need w and h
    // above zero.
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return {};
    return GlRenderer::DrawableToScreen(static_cast<float>(cssX * dw / w), static_cast<float>(cssY * dh / h),
                                        dw, dh);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    PointerInput in;
    in.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerInput::Kind::Down
              : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerInput::Kind::Up
                                                 : PointerInput::Kind::Move;
    // Keeps the mouse apart from the followed finger, which is pushed as pointer 0.
    in.pointerId = -1;
    // The browser numbers the middle button 1 and the right one 2; here the two are swapped, so
    // right becomes 1 and middle 2.
    in.button = e->button == 2 ? 1 : e->button == 1 ? 2 : 0;
    in.position = ToScreen(e->targetX, e->targetY);
    PointerDevice::Push(in);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that took no part in this event; without this test a resting
        // finger would be handled again whenever another one moved.
        if (!t.isChanged) continue;
        PointerInput in;
        in.pointerId = 0;
        in.position = ToScreen(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (!g_touch.Down(t.identifier)) continue;
            in.kind = PointerInput::Kind::Down;
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            if (!g_touch.Moved(t.identifier)) continue;
            in.kind = PointerInput::Kind::Move;
        } else {
            // Reached for a cancelled touch as well as a lifted one, so a gesture the browser
            // takes over still ends with an Up instead of leaving the pointer held.
            if (!g_touch.Up(t.identifier)) continue;
            in.kind = PointerInput::Kind::Up;
        }
        PointerDevice::Push(in);
    }
    // Taken, so the page neither scrolls nor makes mouse events of the touch.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const std::string key = e->key;
    KeyCode code = key == "Escape"  ? KeyCode::Escape
                   : key == " "     ? KeyCode::Space
                   : key == "Enter" ? KeyCode::Return
                   : key == "F3"    ? KeyCode::F3
                                    : KeyCode::None;
    // Other keys are left to the browser, with their default action. Repeats are dropped, so a key
    // held down gives one press and one release.
    if (code == KeyCode::None || e->repeat) return EM_FALSE;
    PointerDevice::PushKey(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

}  // namespace

void InstallInput(const std::string& canvas) {
    g_canvas = canvas;
    const char* c = g_canvas.c_str();
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, OnMouse);
    // Listened for on the document, so that a button pressed on the canvas and released outside it
    // still gives its Up.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(c, nullptr, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, OnTouch);
    // Keys are taken from the document because a canvas receives them only while it has the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
}

}  // namespace engine::platform::web
