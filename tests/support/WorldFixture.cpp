#include "tests/support/WorldFixture.h"

#include "engine/core/BuildSettings.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"

namespace testing_support {

WorldFixture::WorldFixture() : m_prefs(engine::MakeMemoryPrefs()) {
    engine::Log::SetEchoToStderr(false);
    engine::WallClock::SetFixed(kDefaultUtcMs, 0);
    engine::Random::InitState(12345);
    m_world = std::make_unique<engine::World>();
    // The world's own, so nothing is left behind for the next test: the launch values stay as the
    // process started.
    engine::PlayerPrefs::SetStore(m_prefs.get());
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("desktop"));
    // As a new process has them: empty until the test loads them.
    engine::BuildSettings::Current() = engine::BuildSettings{};
}

void WorldFixture::Relaunch() {
    // Made in the old one, the new world starts on the same device, build settings, store and
    // stand-in set-up, whatever the test set in it; then the old world goes with all its objects.
    auto next = std::make_unique<engine::World>();
    m_world.swap(next);
    next.reset();
}

WorldFixture::~WorldFixture() {
    m_world.reset();
    engine::WallClock::UseSystemClock();
    engine::Log::SetEchoToStderr(true);
}

}  // namespace testing_support
