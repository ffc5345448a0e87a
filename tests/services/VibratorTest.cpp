/*
 * Calls the static vibration functions and checks what arrives at the Android bridge, which
 * records calls so that they can be counted. A request passes through the player's setting and,
 * for the light shake, a pause timer in the component before it reaches the bridge. The device
 * profile, the recorder and the component's Instance are static, so the fixture sets them up
 * before each test and clears the recorder and Instance afterwards. Time moves only through
 * RunFrames, at 60 frames a second.
 */
#include <gtest/gtest.h>

#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "model/Game.h"
#include "model/User.h"
#include "sdk/android/AndroidJava.h"
#include "services/Vibrator.h"
#include "services/VibratorAndroid.h"
#include "tests/support/WorldFixture.h"

namespace ab = android_bridge;

namespace {
class VibratorTest : public testing_support::WorldFixture {
protected:
    VibratorTest() {
        engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("android"));
        ab::ClearRecorded();
        EXPECT_EQ(engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()), "");
        vib = engine::GameObject::Create("Vibrator")->AddComponent<VibratorAndroid>();
        RunFrames(1);
    }
    ~VibratorTest() override {
        // A leftover Instance would make the next test's component take itself for a duplicate and
        // destroy itself.
        VibratorAndroid::Instance.reset();
        ab::ClearRecorded();
    }
    void SetSetting(bool on) { GGame::Game::User().VibratorEnable.SetValue(on); }
    size_t Shakes() const { return ab::Recorded().vibrations.size(); }
    // Not owned: the component belongs to its game object.
    VibratorAndroid* vib;
};
}  // namespace

// Medium, light and impact requests all end in the same light shake and share one pause of 0.15 s,
// or 9 frames. The calls at frames 0, 3 and 6 therefore give one shake.
TEST_F(VibratorTest, OneLightShakePerPause) {
    Vibrator::VibratorMedium();
    RunFrames(3);  // 0.05 s
    Vibrator::VibratorLight();
    RunFrames(3);
    Vibrator::ImpactLight();
    ASSERT_EQ(Shakes(), 1u);
    const ab::VibrationCall& call = ab::Recorded().vibrations[0];
    EXPECT_EQ(call.pattern, (std::vector<int64_t>{15, 30}));
    // As in Android's own vibrate call, -1 plays the pattern once.
    EXPECT_EQ(call.repeat, -1);
    EXPECT_EQ(call.objectName, "Vibrator");

    RunFrames(12);  // 0.2 s after the first shake
    Vibrator::VibratorMedium();
    EXPECT_EQ(Shakes(), 2u);
    // The pause is counted from the second shake: frame 8 is refused and frame 9 goes through,
    // also when the component is called directly.
    RunFrames(8);  // 0.133 s: still inside the pause
    vib->ShowLightShake();
    EXPECT_EQ(Shakes(), 2u);
    RunFrames(1);  // 0.15 s: ready again
    vib->ShowLightShake();
    EXPECT_EQ(Shakes(), 3u);
}

TEST_F(VibratorTest, SettingOffReachesNothingAndStartsNoPause) {
    SetSetting(false);
    Vibrator::VibratorMedium();
    Vibrator::VibratorDraw();
    Vibrator::Vibrate();
    EXPECT_EQ(Shakes(), 0u);
    EXPECT_EQ(ab::Recorded().deviceVibrations, 0);
    SetSetting(true);
    // No frame has run since the refused calls, so this shake gets through only if none of them
    // started the pause.
    Vibrator::VibratorMedium();
    EXPECT_EQ(Shakes(), 1u);
}

TEST_F(VibratorTest, DrawIgnoresThePauseAndVibrateUsesTheDevice) {
    Vibrator::VibratorMedium();
    // All calls in this test fall in one frame, within the pause begun by the medium shake, and
    // both draw pulses still get through.
    Vibrator::VibratorDraw();
    Vibrator::VibratorDraw();
    ASSERT_EQ(Shakes(), 3u);
    EXPECT_EQ(ab::Recorded().vibrations[1].pattern, (std::vector<int64_t>{5, 25}));
    Vibrator::Vibrate();
    EXPECT_EQ(ab::Recorded().deviceVibrations, 1);
    Vibrator::VibratorHeavy();
    Vibrator::VibrateDefault();
    EXPECT_EQ(Shakes(), 3u);
}

TEST_F(VibratorTest, OffAndroidTheShakeStillPauses) {
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("desktop"));
    Vibrator::VibratorMedium();
    EXPECT_EQ(Shakes(), 0u);
    // The pause timer is pending even though nothing reached the bridge.
    EXPECT_TRUE(vib->IsInvoking("InvokeTime"));
    // The direct pulse needs the plug-in: off Android it is an error line, not a crash.
    Vibrator::VibratorDraw();
    EXPECT_EQ(Shakes(), 0u);
    EXPECT_TRUE(log().Contains("no Android classes", engine::LogLevel::Error));
}

TEST_F(VibratorTest, ASecondComponentDestroysItself) {
    auto* second = engine::GameObject::Create("Vibrator2")->AddComponent<VibratorAndroid>();
    EXPECT_TRUE(second->gameObject->IsDestroying());
    RunFrames(1);
    EXPECT_EQ(VibratorAndroid::Instance.get(), vib);
}

TEST_F(VibratorTest, ThePlugInClassIsTheOneTheBridgeKnows) {
    // A plug-in class set on the bridge is the class that answers; the component must ask for that one.
    ab::SetVibratorPluginClass("com.example.OtherVibrator");
    Vibrator::VibratorDraw();
    // Put back before the ASSERT, which leaves the test on failure and would hand the other class
    // name on to later tests.
    ab::SetVibratorPluginClass("");
    ASSERT_EQ(Shakes(), 1u);
    EXPECT_EQ(ab::Recorded().vibrations[0].pattern, (std::vector<int64_t>{5, 25}));
}
