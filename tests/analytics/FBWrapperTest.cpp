#include <gtest/gtest.h>

#include <memory>

#include "analytics/FBWrapper.h"
#include "sdk/social/SocialSdk.h"
#include "tests/support/WorldFixture.h"

using social_sdk::SocialSdk;

namespace {
class FBWrapperTest : public testing_support::WorldFixture {
protected:
    FBWrapperTest() { SocialSdk::SetAppId("1234567890"); }
    FBWrapper fb;
};
}  // namespace

TEST_F(FBWrapperTest, InitialisesThenActivatesAndEnablesTracking) {
    fb.Init();
    // Init returns before the SDK has answered, so nothing may be activated yet.
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::Recorded().activations, 0);
    RunSeconds(0.3);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::Recorded().activations, 1);
    EXPECT_TRUE(SocialSdk::AdvertiserTrackingEnabled());
    EXPECT_TRUE(log().Contains("1234567890"));

    // Already initialised: activation at once.
    fb.Init();
    EXPECT_EQ(SocialSdk::Recorded().activations, 2);
}

TEST_F(FBWrapperTest, FailedInitialisationStillEnablesTracking) {
    SocialSdk::SetProfile({.initSucceeds = false, .initDelaySeconds = 0.0});
    fb.Init();
    RunFrames(1);
    EXPECT_TRUE(log().Contains("Failed to Initialize the Facebook SDK"));
    // Failure leaves out the activation but not the tracking.
    EXPECT_EQ(SocialSdk::Recorded().activations, 0);
    EXPECT_TRUE(SocialSdk::AdvertiserTrackingEnabled());
}

TEST_F(FBWrapperTest, SdkErrorIsAWarningAndHideAppEnablesTracking) {
    SocialSdk::SetAppId("");
    fb.Init();
    EXPECT_TRUE(log().Contains("no app id", engine::LogLevel::Warning));

    // A new launch, so the tracking seen below comes from the hide callback and not from the first
    // half.
    Relaunch();
    SocialSdk::SetAppId("1");
    fb.Init();
    SocialSdk::SimulateGameShown(false);
    EXPECT_TRUE(SocialSdk::AdvertiserTrackingEnabled());
}

TEST_F(FBWrapperTest, CallbacksOutliveTheWrapper) {
    // The SDK keeps its callbacks for the whole process; the wrapper that handed them over may be gone
    // by the time they run (a world torn down, a start-up component replaced).
    auto shortLived = std::make_unique<FBWrapper>();
    shortLived->Init();
    shortLived.reset();
    RunSeconds(0.3);
    EXPECT_EQ(SocialSdk::Recorded().activations, 1);
    // Switched off by hand, so that only the callback can have turned it on again below.
    SocialSdk::SetAdvertiserTrackingEnabled(false);
    SocialSdk::SimulateGameShown(true);
    EXPECT_TRUE(SocialSdk::AdvertiserTrackingEnabled());
}
