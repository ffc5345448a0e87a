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
    // The same device, build and store as the run before, whatever the test set in it.
    engine::DeviceProfile device = engine::DeviceProfile::Current();
    engine::BuildSettings settings = engine::BuildSettings::Current();
    engine::PrefsStore* store = engine::PlayerPrefs::Store();
    m_world.reset();
    m_world = std::make_unique<engine::World>();
    engine::DeviceProfile::SetCurrent(device);
    engine::BuildSettings::Current() = std::move(settings);
    engine::PlayerPrefs::SetStore(store);
}

WorldFixture::~WorldFixture() {
    m_world.reset();
    engine::WallClock::UseSystemClock();
    engine::Log::SetEchoToStderr(true);
}

}  // namespace testing_support
