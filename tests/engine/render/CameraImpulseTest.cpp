/*
 * Shakes a camera through an impulse source and checks how far it strays from its resting place
 * and how it comes back. The fixture hangs the camera below a moved rig, at a local position that
 * is not zero, so an offset applied in the wrong space or a reset to the origin would show. Each
 * test fires the source, runs frames and compares the listener's local position with that rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImpulse.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class CameraImpulseTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        GameObject* rig = GameObject::Create("Rig");
        rig->transform->SetPosition({0.f, 4.f, -10.f});
        GameObject* camGo = GameObject::Create("Camera", rig->transform);
        camGo->transform->SetLocalPosition(rest);
        camGo->AddComponent<Camera>();
        listener = camGo->AddComponent<CameraImpulseListener>();
        source = GameObject::Create("Source")->AddComponent<CameraImpulseSource>();
        source->impulseDuration = 0.5f;
    }
    // Distance from rest after each of n frames.
    std::vector<float> Offsets(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            RunFrames(1);
            out.push_back((listener->transform->localPosition() - rest).magnitude());
        }
        return out;
    }
    const Vector3 rest{0.25f, 1.5f, -0.75f};
    CameraImpulseListener* listener = nullptr;
    CameraImpulseSource* source = nullptr;
};

TEST_F(CameraImpulseTest, ShakeDecaysAndReturnsExactlyToRest) {
    source->GenerateImpulse(Vector3{0.3f, -1.f, 0.f}.normalized() * 3.f);
    std::vector<float> offsets = Offsets(40);  // 0.5 s is 30 frames
    // The largest offset in each window is compared, not single frames, since a swinging camera
    // can pass close to rest at any moment.
    float early = 0.f, late = 0.f;
    for (int i = 0; i < 10; ++i) early = std::max(early, offsets[static_cast<size_t>(i)]);
    for (int i = 20; i < 30; ++i) late = std::max(late, offsets[static_cast<size_t>(i)]);
    EXPECT_GT(early, 0.01f);
    EXPECT_LT(late, early * 0.25f);
    EXPECT_FALSE(listener->isShaking());
    // Exact equality, with no tolerance: the end of a shake must leave no rounding residue, or
    // many shakes would slowly move the camera.
    EXPECT_EQ(listener->transform->localPosition(), rest);
}

TEST_F(CameraImpulseTest, SameImpulseShakesTheSameWay) {
    source->GenerateImpulse(2.f);
    // 35 frames outlast the 30-frame shake, so the second impulse starts from rest and not on top
    // of the first.
    std::vector<float> first = Offsets(35);
    source->GenerateImpulse(2.f);
    std::vector<float> second = Offsets(35);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(first[i], second[i], 1e-6f) << "frame " << i;
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 0.005f);
}

TEST_F(CameraImpulseTest, AMoveDuringTheShakeIsKept) {
    source->GenerateImpulse(Vector3{1.f, 0.f, 0.f});
    RunFrames(5);
    // The new position is built from the shaken one, so it still contains the offset of frame 5.
    // The listener has to take back just that offset and leave the 2 units along z.
    Vector3 moved = listener->transform->localPosition() + Vector3{0.f, 0.f, 2.f};
    listener->transform->SetLocalPosition(moved);
    RunFrames(60);
    EXPECT_FALSE(listener->isShaking());
    EXPECT_NEAR((listener->transform->localPosition() - (rest + Vector3{0.f, 0.f, 2.f})).magnitude(), 0.f,
                1e-6f);
}

TEST_F(CameraImpulseTest, DisabledListenerIgnoresImpulsesAndStopsAtRest) {
    source->GenerateImpulse(3.f);
    RunFrames(3);
    listener->SetEnabled(false);
    // Checked before another frame runs: disabling itself must put the camera back.
    EXPECT_EQ(listener->transform->localPosition(), rest);
    source->GenerateImpulse(3.f);
    RunFrames(3);
    EXPECT_EQ(listener->transform->localPosition(), rest);
}

}  // namespace
