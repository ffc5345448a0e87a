#include "game/AutoDestroy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;

// Makes an object with an AutoDestroy from inside its Update, once, as an effect spawned by a hit
// is made; with its default delay unless one is given.
class Spawner : public engine::Behaviour {
public:
    std::optional<float> delay;
    bool spawn = false;
    engine::Ref<GameObject> made;

protected:
    void Update() override {
        if (!std::exchange(spawn, false)) return;
        engine::BuildScope build;
        GameObject* go = GameObject::Create("Puff");
        auto* self = go->AddComponent<AutoDestroy>();
        if (delay) self->delay = *delay;
        made = go;
    }
};

class AutoDestroyTest : public testing_support::WorldFixture {};

TEST_F(AutoDestroyTest, ObjectGoesTheFrameItsDelayIsOver) {
    struct Case {
        std::optional<float> delay;  // none: the default of 0.3 s
        double frameTime;
    } cases[] = {
        {std::nullopt, 1.0 / 60.0}, {std::nullopt, 1.0 / 30.0}, {1.f, 1.0 / 60.0}, {0.f, 1.0 / 60.0}};
    auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
    for (const Case& c : cases) {
        const float delay = c.delay.value_or(0.3f);
        SCOPED_TRACE(testing::Message() << delay << " s at " << 1.0 / c.frameTime << " fps");
        spawner->delay = c.delay;
        spawner->spawn = true;
        RunFrames(1, c.frameTime);
        ASSERT_TRUE(spawner->made);
        // Game time counts from the frame it was made in; a wait never ends in that frame.
        const int frames = std::max(1, static_cast<int>(std::lround(delay / c.frameTime)));
        RunFrames(frames - 1, c.frameTime);
        EXPECT_TRUE(spawner->made);
        RunFrames(1, c.frameTime);
        EXPECT_FALSE(spawner->made);
    }
}

TEST_F(AutoDestroyTest, GameTimeScaleStretchesTheWait) {
    engine::Time::SetTimeScale(0.5f);
    auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
    spawner->spawn = true;
    RunFrames(1);
    RunFrames(35);
    EXPECT_TRUE(spawner->made);
    RunFrames(1);
    EXPECT_FALSE(spawner->made);
}

}  // namespace
