/*
 * Checks that Logger::Enable alone decides whether a message reaches the engine log and
 * Logger::DEBUG alone whether it appears as an Android toast.
 */
#include "ads/Logger.h"
#include "ads/ToastMessage.h"
#include "sdk/android/AndroidJava.h"
#include "tests/ads/AdsFixture.h"

namespace {

class LoggerTest : public ads_test::AdsFixture {};

TEST_F(LoggerTest, SwitchesDecideLogLineAndToast) {
    android_bridge::ClearRecorded();
    ToastMessage::Instance().Init();
    struct Case {
        bool enable, debug;
        bool logged, toasted;
    } cases[] = {{false, false, false, false}, {true, false, true, false}, {false, true, false, true}};
    for (const auto& c : cases) {
        Logger::Enable = c.enable;
        Logger::DEBUG = c.debug;
        log().Clear();
        // Emptied for each case, so that a toast from an earlier one cannot be counted again.
        android_bridge::ClearRecorded();
        Logger::LogWarning("hello");
        EXPECT_EQ(log().Contains("[ads]hello", engine::LogLevel::Warning), c.logged);
        EXPECT_EQ(android_bridge::Recorded().toasts.size(), c.toasted ? 1u : 0u);
        if (c.toasted) {
            EXPECT_EQ(android_bridge::Recorded().toasts[0], "hello");
            EXPECT_TRUE(log().Contains("ToastMessage: Running on UI thread"));
        }
    }
    // The last case leaves this static switch on, and later tests in the process would inherit it.
    Logger::DEBUG = false;
}

TEST_F(LoggerTest, NoToastOffAndroid) {
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("desktop"));
    android_bridge::ClearRecorded();
    // With DEBUG on, the desktop profile is the only thing left that can hold the toast back.
    Logger::DEBUG = true;
    Logger::Log("quiet");
    Logger::DEBUG = false;
    EXPECT_TRUE(android_bridge::Recorded().toasts.empty());
}

}  // namespace
