#pragma once
// The world's clock. Scaled time drives game waits and the fixed step; unscaled time ignores the
// time scale; real time is what the clock (or the virtual clock of a test) reported.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    // The real length of this frame as given (before the maximum delta), which repeats the frame.
    double realDeltaTime = 0.0;
    double fixedTime = 0.0;
    double accumulator = 0.0;
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.f;
    // A long stall (a breakpoint, a suspended laptop) counts as this much at most.
    float maximumDeltaTime = 1.f / 3.f;
    int maxFixedStepsPerFrame = 8;
    uint64_t frameCount = 0;
    bool inFixedStep = false;

    // The start of a frame of the given real duration (seconds; a negative one counts as 0).
    void Advance(double realDelta);
};

class Time {
public:
    // Inside a fixed step these give the fixed step and its time.
    static float deltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
};

}  // namespace engine
