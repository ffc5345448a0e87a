#pragma once
// The pointer and the keys as game code reads them: mouse buttons with their edges for this frame, the
// position in screen pixels (origin bottom-left), touches, and the few keys a phone game answers to
// (the back key arrives as Escape). Everything reads the state the input system sampled at the start
// of the frame's input phase, so an edge is seen for exactly one frame.
#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// The keys the window passes on; others are not reported.
enum class KeyCode : int { None = 0, Escape = 27, Space = 32, Return = 13, F3 = 284 };

struct Touch {
    int fingerId = 0;
    Vector2 position{};
    // Movement since the previous frame.
    Vector2 deltaPosition{};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Buttons 0 (primary), 1 (secondary) and 2 (middle); the first touch also drives button 0.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static int touchCount();
    // An index outside [0, touchCount()) gives a default touch.
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
};

}  // namespace engine
