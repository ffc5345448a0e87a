#include "game/CameraShake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweening.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;

constexpr float kPitch = 20.f;
constexpr int kFlashFrames = 36;  // 0.6 s at 60 frames per second

// Runs its function once, in its Update: where a wall hit calls the shake from.
class CallInUpdate : public engine::Behaviour {
public:
    std::function<void()> fn;

protected:
    void Update() override {
        if (fn) std::exchange(fn, nullptr)();
    }
};

// How far apart two rotations are, in degrees, read from where they send the axes.
double Gap(Quaternion a, Quaternion b) {
    double worst = 0.0;
    for (engine::Vector3 axis : {engine::Vector3::right(), engine::Vector3::up(), engine::Vector3::forward()})
        worst = std::fmax(worst, static_cast<double>((a * axis - b * axis).magnitude()));
    return worst * 180.0 / 3.14159265358979323846;
}

float FlashAlphaAfter(int frames) {
    return 1.f -
           0.5f * engine::EvaluateEase(engine::Ease::OutQuad, static_cast<float>(frames) / kFlashFrames);
}

class CameraShakeTest : public testing_support::WorldFixture {
protected:
    struct Setup {
        float amount = 10.f;
        float duration = 0.5f;
        bool withFlash = true;
        bool debugMode = false;
        bool smooth = false;
    };

    // A camera pitched down with a hidden flash sprite under it, built as the scene builds it.
    void MakeCamera(const Setup& s) {
        engine::BuildScope build;
        camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->transform->SetLocalEulerAngles({kPitch, 0.f, 0.f});
        camera->AddComponent<engine::Camera>();
        shake = camera->AddComponent<CameraShake>();
        shake->shakeAmount = s.amount;
        shake->shakeDuration = s.duration;
        shake->debugMode = s.debugMode;
        shake->smooth = s.smooth;
        flash = nullptr;
        if (s.withFlash) {
            GameObject* f = GameObject::Create("Flash", camera->transform);
            flash = f->AddComponent<engine::SpriteRenderer>();
            flash->color = engine::Color::clear();
            f->SetActive(false);
            shake->Flash = flash;
        }
        caller = camera->AddComponent<CallInUpdate>();
    }
    // One frame, fn called from inside its Update.
    void FrameCalling(std::function<void()> fn) {
        caller->fn = std::move(fn);
        RunFrames(1);
    }
    bool FlashShown() const { return flash->gameObject->activeSelf(); }

    GameObject* camera = nullptr;
    CameraShake* shake = nullptr;
    engine::SpriteRenderer* flash = nullptr;
    CallInUpdate* caller = nullptr;
};

TEST_F(CameraShakeTest, DecaysEveryFrameByFrameTimeUntilTheDurationIsSpent) {
    // Per shake frame k (the first in the frame of the call): the duration keeps (1 - 5.5 dt) of
    // itself, the amplitude follows the duration's share of its start, and the yaw is the random
    // point's y times the amplitude before the frame's update. dt is the scaled frame time.
    struct Case {
        const char* what;
        double frameTime;
        float timeScale;
        bool smooth;
        bool withFlash;
    } cases[] = {
        {"60 fps", 1.0 / 60.0, 1.f, false, true},           {"30 fps", 1.0 / 30.0, 1.f, false, true},
        {"half time scale", 1.0 / 60.0, 0.5f, false, true}, {"smooth", 1.0 / 60.0, 1.f, true, true},
        {"no flash set", 1.0 / 60.0, 1.f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCamera({.amount = 10.f, .duration = 0.5f, .withFlash = c.withFlash, .smooth = c.smooth});
        engine::Time::SetTimeScale(c.timeScale);
        const float dt = static_cast<float>(c.frameTime) * c.timeScale;
        const double keep = 1.0 - 5.5 * dt;
        // Shake frames until the duration is at or below 0.01.
        const int frames = static_cast<int>(std::ceil(std::log(0.01 / 0.5) / std::log(keep)));
        // The flash fades on real time from the frame after the call.
        const int flashFrames = static_cast<int>(std::lround(0.6 / c.frameTime));
        engine::RandomGenerator random = engine::Random::Shared();
        Quaternion expected = camera->transform->localRotation();

        caller->fn = [this] { shake->ShakeIt(); };
        for (int k = 1; k <= frames; ++k) {
            SCOPED_TRACE(k);
            RunFrames(1, c.frameTime);
            const double amountBefore = k == 1 ? 10.0 : 10.0 * std::pow(keep, k - 2);
            EXPECT_TRUE(shake->isRunning);
            EXPECT_NEAR(shake->shakeDuration, 0.5 * std::pow(keep, k), 1e-5);
            EXPECT_NEAR(shake->shakePercentage, std::pow(keep, k - 1), 1e-5);
            EXPECT_NEAR(shake->shakeAmount, 10.0 * std::pow(keep, k - 1), 1e-4);
            const float yaw = random.insideUnitSphere().y * static_cast<float>(amountBefore);
            const Quaternion target = Quaternion::Euler(kPitch, yaw, 0.f);
            expected = c.smooth ? Quaternion::Lerp(expected, target, dt * 5.f) : target;
            EXPECT_LT(Gap(camera->transform->localRotation(), expected), 1e-2);
            if (c.withFlash) {
                EXPECT_EQ(FlashShown(), k <= flashFrames);
            }
        }
        // The frame after the last shake frame ends it; the camera stays where that frame put it.
        RunFrames(1, c.frameTime);
        EXPECT_FALSE(shake->isRunning);
        if (c.withFlash) {
            EXPECT_FALSE(FlashShown());
        }
        RunFrames(3, c.frameTime);
        EXPECT_LT(Gap(camera->transform->localRotation(), expected), 1e-2);

        engine::Time::SetTimeScale(1.f);
        engine::Destroy(camera);
        RunFrames(1);
    }
}

TEST_F(CameraShakeTest, ACallDuringAShakeRestartsItsDecayWithoutASecondRoutine) {
    struct Case {
        const char* what;
        std::function<void(CameraShake&)> call;
        // The totals the shake restarts from, given the amount and duration before the call.
        std::function<std::pair<float, float>(float, float)> totals;
    } cases[] = {
        {"ShakeIt", [](CameraShake& s) { s.ShakeIt(); },
         [](float, float) {
             return std::pair{10.f, 0.5f};
         }},
        {"ShakeCamera adds", [](CameraShake& s) { s.ShakeCamera(4.f, 0.3f); },
         [](float a, float d) {
             return std::pair{a + 4.f, d + 0.3f};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCamera({});
        FrameCalling([this] { shake->ShakeIt(); });
        RunFrames(5);
        const auto [amount, duration] = c.totals(shake->shakeAmount, shake->shakeDuration);
        const float fadedAlpha = flash->color.a;

        FrameCalling([&] { c.call(*shake); });
        EXPECT_FLOAT_EQ(shake->startAmount, amount);
        EXPECT_FLOAT_EQ(shake->startDuration, duration);
        // One shake frame ran on the new totals in this frame: two routines would have run two.
        EXPECT_FLOAT_EQ(shake->shakePercentage, 1.f);
        EXPECT_FLOAT_EQ(shake->shakeAmount, amount);
        EXPECT_NEAR(shake->shakeDuration, duration * (1.f - 5.5f / 60.f), 1e-6f);
        RunFrames(1);
        EXPECT_NEAR(shake->shakeDuration, duration * std::pow(1.f - 5.5f / 60.f, 2.f), 1e-6f);
        // The flash of the first shake goes on fading; nothing flashed again.
        EXPECT_TRUE(FlashShown());
        EXPECT_LT(flash->color.a, fadedAlpha);
        EXPECT_NEAR(flash->color.a, FlashAlphaAfter(7), 1e-4f);

        engine::Destroy(camera);
        RunFrames(1);
    }
}

TEST_F(CameraShakeTest, ATinyDurationEndsInItsFirstFrameAndLeavesTheFlashToFade) {
    for (float duration : {0.01f, 0.004f, 0.f}) {
        SCOPED_TRACE(duration);
        MakeCamera({.amount = 10.f, .duration = duration});
        const Quaternion before = camera->transform->localRotation();
        FrameCalling([this] { shake->ShakeIt(); });
        EXPECT_FALSE(shake->isRunning);
        EXPECT_FALSE(FlashShown());
        EXPECT_EQ(camera->transform->localRotation(), before);
        EXPECT_EQ(engine::Tweens::TotalPlayingTweens(), 1);
        // The hidden flash is still faded out to its end.
        RunFrames(kFlashFrames / 2);
        EXPECT_NEAR(flash->color.a, FlashAlphaAfter(kFlashFrames / 2), 1e-4f);
        RunFrames(kFlashFrames / 2);
        EXPECT_FLOAT_EQ(flash->color.a, 0.5f);
        EXPECT_EQ(engine::Tweens::TotalPlayingTweens(), 0);
        EXPECT_FALSE(FlashShown());
        // And a later shake still starts.
        FrameCalling([this] { shake->ShakeCamera(1.f, 1.f); });
        EXPECT_TRUE(shake->isRunning);

        engine::Destroy(camera);
        RunFrames(1);
    }
}

TEST_F(CameraShakeTest, FlashFadesToHalfOverSixTenthsOfRealTimeThenHides) {
    // A shake long enough to outlast the flash at every time scale, 0 (paused) included.
    for (float timeScale : {1.f, 0.25f, 0.f}) {
        SCOPED_TRACE(timeScale);
        MakeCamera({.amount = 10.f, .duration = 5.f});
        engine::Time::SetTimeScale(timeScale);
        FrameCalling([this] { shake->ShakeIt(); });
        EXPECT_TRUE(FlashShown());
        EXPECT_EQ(flash->color, engine::Color::white());
        for (int m = 1; m <= kFlashFrames; ++m) {
            SCOPED_TRACE(m);
            RunFrames(1);
            EXPECT_NEAR(flash->color.a, FlashAlphaAfter(m), 1e-4f);
            EXPECT_FLOAT_EQ(flash->color.r * flash->color.g * flash->color.b, 1.f);
            EXPECT_EQ(FlashShown(), m < kFlashFrames);
        }
        EXPECT_TRUE(shake->isRunning);

        engine::Time::SetTimeScale(1.f);
        engine::Destroy(camera);
        RunFrames(1);
    }
}

TEST_F(CameraShakeTest, ANewShakeGetsAFullFlashEvenWhileTheLastOneFades) {
    MakeCamera({.amount = 5.f, .duration = 0.05f});
    // A short shake (17 frames) ends while its flash still fades.
    FrameCalling([this] { shake->ShakeIt(); });
    RunFrames(19);
    ASSERT_FALSE(shake->isRunning);
    FrameCalling([this] { shake->ShakeCamera(10.f, 0.5f); });
    EXPECT_EQ(flash->color, engine::Color::white());
    // The first flash would have ended 36 frames after the first shake.
    for (int m = 1; m < kFlashFrames; ++m) {
        RunFrames(1);
        ASSERT_TRUE(FlashShown()) << m;
        EXPECT_NEAR(flash->color.a, FlashAlphaAfter(m), 1e-4f);
    }
    RunFrames(1);
    EXPECT_FALSE(FlashShown());
    EXPECT_TRUE(shake->isRunning);
}

TEST_F(CameraShakeTest, DeactivatingTheCameraMidShakeEndsItSoTheNextCanStart) {
    MakeCamera({});
    FrameCalling([this] { shake->ShakeIt(); });
    RunFrames(3);
    camera->SetActive(false);
    EXPECT_FALSE(shake->isRunning);
    EXPECT_FALSE(FlashShown());
    RunFrames(kFlashFrames);
    EXPECT_FALSE(FlashShown());

    camera->SetActive(true);
    FrameCalling([this] { shake->ShakeIt(); });
    EXPECT_TRUE(shake->isRunning);
    EXPECT_TRUE(FlashShown());
    EXPECT_NEAR(shake->shakeDuration, 0.5f * (1.f - 5.5f / 60.f), 1e-6f);

    // Switching the component off alone does not stop its routine.
    shake->SetEnabled(false);
    RunFrames(1);
    EXPECT_TRUE(shake->isRunning);
    EXPECT_NEAR(shake->shakeDuration, 0.5f * std::pow(1.f - 5.5f / 60.f, 2.f), 1e-6f);
}

TEST_F(CameraShakeTest, DebugModeShakesWhenCreatedAboutTheCamerasOwnPitch) {
    engine::RandomGenerator random = engine::Random::Shared();
    MakeCamera({.amount = 8.f, .duration = 0.4f, .debugMode = true});
    EXPECT_TRUE(shake->isRunning);
    EXPECT_TRUE(FlashShown());
    EXPECT_NEAR(shake->cameraXRot, kPitch, 1e-3f);
    // Made before the first frame: no frame time has passed, so the copies are the scene values.
    EXPECT_FLOAT_EQ(shake->defaultShake, 8.f);
    EXPECT_FLOAT_EQ(shake->defaultDuration, 0.4f);
    const float yaw = random.insideUnitSphere().y * 8.f;
    EXPECT_LT(Gap(camera->transform->localRotation(), Quaternion::Euler(kPitch, yaw, 0.f)), 1e-2);
    RunSeconds(1.0);
    EXPECT_FALSE(shake->isRunning);
    EXPECT_NEAR(camera->transform->eulerAngles().x, kPitch, 1e-3f);
}

}  // namespace
