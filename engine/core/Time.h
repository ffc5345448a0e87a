#pragma once
// The world's clock. Scaled time drives game waits and the fixed step; unscaled time ignores the
// time scale; real time is what the clock (or the virtual clock of a test) reported.
#include <cstdint>

namespace engine {

class World;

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

    // Holders of the clock: while any screen holds it, game time stands still whatever the time
    // scale, and it runs again when the last one lets go (see TimeHold).
    int holds = 0;

    // The start of a frame of the given real duration (seconds; a negative one counts as 0).
    void Advance(double realDelta);
    // The start of a frame of a paused application: only the real clock moves.
    void AdvancePaused(double realDelta);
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
    // The scale in effect: 0 while a screen holds the clock.
    static float timeScale();
    static void SetTimeScale(float scale);
    // The real length of this frame, paused or not (the platform's own countdowns run on it).
    static float realDeltaTime();
    static uint64_t frameCount();
};

// One holder of the game clock: a screen that stops game time while it is up holds it from when it
// opens to when it goes. Any number of screens may hold at once, in any order; releasing twice, or
// a holder that never held, changes nothing. The hold is the world's that was current at Hold.
class TimeHold {
public:
    TimeHold() = default;
    ~TimeHold() { Release(); }
    TimeHold(const TimeHold&) = delete;
    TimeHold& operator=(const TimeHold&) = delete;

    void Hold();
    void Release();
    bool holding() const { return m_world != nullptr; }

private:
    World* m_world = nullptr;
};

}  // namespace engine
