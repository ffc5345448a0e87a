#include "tests/support/WorldFixture.h"

#include "engine/core/BuildSettings.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"

namespace testing_support {

WorldFixture::WorldFixture() : m_prefs(engine::MakeMemoryPrefs()) {
    engine::Log::SetEchoToStderr(false);
    engine::PlayerPrefs::SetStore(m_prefs.get());
    engine::WallClock::SetFixed(kDefaultUtcMs, 0);
    engine::Random::InitState(12345);
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("desktop"));
    // As a new process has them: empty until the test loads them, whatever a test before it loaded.
    engine::BuildSettings::Current() = engine::BuildSettings{};
    m_world = std::make_unique<engine::World>();
}

void WorldFixture::Relaunch() {
    m_world.reset();
    m_world = std::make_unique<engine::World>();
}

WorldFixture::~WorldFixture() {
    m_world.reset();
    engine::PlayerPrefs::SetStore(nullptr);
    engine::WallClock::UseSystemClock();
    engine::BuildSettings::Current() = engine::BuildSettings{};
    engine::Log::SetEchoToStderr(true);
}

}  // namespace testing_support
