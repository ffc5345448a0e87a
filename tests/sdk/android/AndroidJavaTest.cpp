/*
 * Drives the Java bridge against a device profile and checks it through returned values, a record
 * of side effects and the captured log. The fixture makes a changed Android profile current and
 * empties that record before a test body runs, then puts the desktop profile back. Calls start at
 * a class found by name, obtain an object from a static method or field, and go on to that
 * object's own methods.
 */
#include <gtest/gtest.h>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "sdk/android/AndroidJava.h"

using namespace android_bridge;

namespace {
class AndroidJavaTest : public ::testing::Test {
protected:
    AndroidJavaTest() {
        engine::Log::SetEchoToStderr(false);
        // This is a copy, so the named profile keeps its own region and language for later tests.
        engine::DeviceProfile p = *engine::DeviceProfile::Named("android");
        p.region = "BR";
        p.language = "pt";
        engine::DeviceProfile::SetCurrent(p);
        // The record lives outside the fixture, so toasts from an earlier test in the same process
        // could otherwise be counted here.
        ClearRecorded();
    }
    ~AndroidJavaTest() override {
        engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("desktop"));
        engine::Log::SetEchoToStderr(true);
    }
    engine::LogCapture log;
};
}  // namespace

TEST_F(AndroidJavaTest, LocaleComesFromTheDeviceProfile) {
    AndroidJavaClass cls("java.util.Locale");
    ASSERT_TRUE(cls.IsValid());
    auto locale = cls.CallStatic<AndroidJavaObject>("getDefault");
    ASSERT_TRUE(locale);
    EXPECT_EQ(locale.Call<std::string>("getCountry"), "BR");
    EXPECT_EQ(locale.Call<std::string>("getLanguage"), "pt");
}

TEST_F(AndroidJavaTest, ToastOnTheUiThreadOfTheActivity) {
    auto activity = AndroidJavaClass(kPlayerActivityClass).GetStatic<AndroidJavaObject>("currentActivity");
    auto context = activity.Call<AndroidJavaObject>("getApplicationContext");
    ASSERT_TRUE(context);
    // No frame is run before the expectations below, so the runnable has to be finished when this
    // call returns.
    activity.Call("runOnUiThread", AndroidJavaRunnable([&] {
                      AndroidJavaClass toast("android.widget.Toast");
                      toast
                          .CallStatic<AndroidJavaObject>("makeText", context,
                                                         AndroidJavaObject("java.lang.String", "hi"),
                                                         toast.GetStatic<int32_t>("LENGTH_SHORT"))
                          .Call("show");
                  }));
    EXPECT_EQ(Recorded().toasts, std::vector<std::string>{"hi"});
    EXPECT_TRUE(log.Contains("Toast: hi"));
}

TEST_F(AndroidJavaTest, UnknownNamesAndWrongTypesAreErrorsWithDefaults) {
    EXPECT_FALSE(AndroidJavaClass("com.example.Nothing").IsValid());
    EXPECT_EQ(AndroidJavaClass("com.example.Nothing").CallStatic<int32_t>("x"), 0);
    auto locale = AndroidJavaClass("java.util.Locale").CallStatic<AndroidJavaObject>("getDefault");
    EXPECT_EQ(locale.Call<std::string>("getDisplayVariant"), "");
    // The method exists but yields text, so asking for an int32_t gives 0 and logs the type
    // mismatch.
    EXPECT_EQ(locale.Call<int32_t>("getCountry"), 0);
    EXPECT_EQ(AndroidJavaObject().Call<std::string>("toString"), "");
    EXPECT_TRUE(log.Contains("class not found: com.example.Nothing", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("no method 'getDisplayVariant' on java.util.Locale", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("returned another type", engine::LogLevel::Error));

    // Lookup depends on the profile current at that moment: the class found above under Android is
    // not found under desktop, and the vibration request leaves the count at 0.
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("desktop"));
    EXPECT_FALSE(AndroidJavaClass("java.util.Locale").IsValid());
    DeviceVibrate();
    EXPECT_EQ(Recorded().deviceVibrations, 0);
}
