#pragma once
// Fingers on top of the sampled pointer: each touch is a finger with its index, and a mouse press of
// button 0 that no touch drives is the finger with index -1. The notifications are fired during the
// input phase, once per finger and edge, after the frame's pointer state is sampled.
#include <vector>

#include "engine/core/EventList.h"
#include "engine/math/Vector.h"

namespace engine {

struct Finger {
    // The touch's finger id, or -1 for the mouse.
    int Index = 0;
    // Seconds (unscaled) since the finger went down.
    float Age = 0.f;
    // Held now, and held in the previous frame.
    bool Set = false;
    bool LastSet = false;
    // Went down, or was lifted, this frame.
    bool Down = false;
    bool Up = false;
    // Whether the finger went down over a UI element that takes pointer events.
    bool StartedOverGui = false;
    Vector2 StartScreenPosition{};
    Vector2 LastScreenPosition{};
    Vector2 ScreenPosition{};

    Vector2 GetScreenDelta() const { return ScreenPosition - LastScreenPosition; }
    Vector2 GetSwipeScreenDelta() const { return ScreenPosition - StartScreenPosition; }
};

class Gestures {
public:
    static EventList<const Finger&> OnFingerDown;
    static EventList<const Finger&> OnFingerUp;

    // Fingers of the current world: those held and those lifted this frame.
    static const std::vector<Finger>& Fingers();
};

}  // namespace engine
