/*
 * Moves a world's clock forward once per frame and answers the static Time queries from the
 * current world's state. World::Frame calls Advance, or AdvancePaused while paused, then hands the
 * new times to the scheduler. TimeHold objects share one counter in that state, and game time
 * stands still while it is above zero.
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
    // Real time above took the full delta; the other clocks take the clamped one. With the default
    // maximum, a 2 s stall adds 2 to realtime but a third of a second to unscaledTime.
    unscaledDeltaTime = static_cast<float>(std::min<double>(realDelta, maximumDeltaTime));
    unscaledTime += unscaledDeltaTime;
    deltaTime = holds > 0 ? 0.f : unscaledDeltaTime * timeScale;
    time += deltaTime;
}

void TimeState::AdvancePaused(double realDelta) {
    if (realDelta < 0.0) realDelta = 0.0;
    ++frameCount;
    realDeltaTime = realDelta;
    realtime += realDelta;
    WallClock::Advance(realDelta);
    unscaledDeltaTime = 0.f;
    deltaTime = 0.f;
}

namespace {
TimeState& ts() {
    return World::Current().time();
}
}  // namespace
float Time::deltaTime() {
    return ts().inFixedStep ? ts().fixedDeltaTime : ts().deltaTime;
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return ts().inFixedStep ? ts().fixedTime : ts().time;
}
float Time::unscaledDeltaTime() {
    return ts().unscaledDeltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(ts().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(ts().realtime);
}
double Time::realtimeSinceStartupAsDouble() {
    return ts().realtime;
}
float Time::fixedDeltaTime() {
    return ts().fixedDeltaTime;
}
float Time::timeScale() {
    return ts().holds > 0 ? 0.f : ts().timeScale;
}
void Time::SetTimeScale(float scale) {
    ts().timeScale = scale < 0.f ? 0.f : scale;
}
uint64_t Time::frameCount() {
    return ts().frameCount;
}
float Time::realDeltaTime() {
    return static_cast<float>(ts().realDeltaTime);
}

void TimeHold::Hold() {
    // A repeated Hold must not count twice, because Release gives back a single count.
    if (m_world) return;
    m_world = World::CurrentOrNull();
    if (m_world) ++m_world->time().holds;
}

void TimeHold::Release() {
    if (!m_world) return;
    // A holder that outlives its world (a test's world gone first) has nothing left to release.
    if (World::IsAlive(m_world) && m_world->time().holds > 0) --m_world->time().holds;
    // Cleared even when the world is gone, so this holder can hold again in another.
    m_world = nullptr;
}

}  // namespace engine
