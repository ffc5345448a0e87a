#pragma once
// The shared test fixture: a world on a virtual clock, an in-memory preference store, a fixed wall
// clock and random seed, the desktop device profile, and every log line captured.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

namespace testing_support {

// 2026-03-01 12:00:00 UTC, a Sunday.
inline constexpr int64_t kDefaultUtcMs = 1772366400000;

class WorldFixture : public ::testing::Test {
protected:
    WorldFixture();
    ~WorldFixture() override;

    engine::World& world() { return *m_world; }
    void RunFrames(int n, double dt = 1.0 / 60.0) { m_world->RunFrames(n, dt); }
    void RunSeconds(double s, double dt = 1.0 / 60.0) { m_world->RunSeconds(s, dt); }
    engine::PrefsStore& prefs() { return *m_prefs; }
    // The program started again: a new world on the same device, build settings and preference store
    // (what the device keeps between launches); the old world and all its objects are gone.
    void Relaunch();
    const engine::LogCapture& log() const { return m_log; }
    engine::LogCapture& log() { return m_log; }

private:
    std::unique_ptr<engine::PrefsStore> m_prefs;
    engine::LogCapture m_log;
    std::unique_ptr<engine::World> m_world;
};

}  // namespace testing_support
