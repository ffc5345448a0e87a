/*
 * Advances the world's clocks once per frame and answers time queries from the current world. Real
 * time takes the full step, unscaled time a capped one, and game time the capped step times the
 * scale; in a fixed step, deltaTime and time give the fixed values instead.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/WallClock.h"
#include "engine/core/World.h"

namespace engine {

void TimeState::Advance(double realDelta) {
    if (realDelta < 0.0) realDelta = 0.0;
    ++frameCount;
    realDeltaTime = realDelta;
    realtime += realDelta;
    WallClock::Advance(realDelta);  // only a fixed clock moves; the system clock moves by itself
    // With a cap of 0.1 and a scale of 0.5, a 2 s stall adds 2 to realtime, 0.1 to unscaledTime
    // and 0.05 to time.
    unscaledDeltaTime = static_cast<float>(std::min<double>(realDelta, maximumDeltaTime));
    unscaledTime += unscaledDeltaTime;
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
}

namespace {
TimeState& ts() { return World::Current().time(); }
}  // namespace
float Time::deltaTime() { return ts().inFixedStep ? ts().fixedDeltaTime : ts().deltaTime; }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() { return ts().inFixedStep ? ts().fixedTime : ts().time; }
float Time::unscaledDeltaTime() { return ts().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(ts().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(ts().realtime); }
double Time::realtimeSinceStartupAsDouble() { return ts().realtime; }
float Time::fixedDeltaTime() { return ts().fixedDeltaTime; }
float Time::timeScale() { return ts().timeScale; }
// Negative scales become 0, so game time cannot run backwards. The current deltaTime stays as
// computed until the next Advance.
void Time::SetTimeScale(float scale) { ts().timeScale = scale < 0.f ? 0.f : scale; }
uint64_t Time::frameCount() { return ts().frameCount; }

}  // namespace engine
