/*
 * Checks that interstitial and rewarded ads cope with a network that delivers every answer twice.
 * The fixture sets a simulated profile with fixed times, and one shared check loads, shows and
 * closes each kind of ad, counting events as frames pass.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "sdk/adsim/SimProfile.h"
#include "sdk/audience/AudienceNetwork.h"
#include "tests/support/WorldFixture.h"

namespace {

class AudienceNetworkTest : public testing_support::WorldFixture {
protected:
    AudienceNetworkTest() {
        adsim::NetworkProfile n;
        adsim::FormatProfile f;
        // Equal lower and upper bounds leave no spread, so the frame of each answer is known in
        // advance.
        f.loadTime = {0.5, 0.5};
        f.viewTime = {1, 1};
        f.duplicate = 1;  // every answer arrives twice, 10 ms apart
        n.formats["interstitial"] = f;
        n.formats["rewarded"] = f;
        adsim::SimProfiles::Set("audience", n);
    }
};

TEST_F(AudienceNetworkTest, ARepeatedLoadAnswerRepeatsOnlyTheEvent) {
    engine::GameObject* owner = engine::GameObject::Create("owner");
    struct Seen {
        int loads = 0, closes = 0;
    };
    // A generic lambda, so both ad types, which share these method names, go through the same
    // steps.
    auto check = [&](auto& ad, Seen& seen) {
        ad.Register(owner);
        ad.LoadAd();
        RunFrames(30);  // frame 30 brings the first copy, frame 31 the second
        ASSERT_EQ(seen.loads, 1);
        ASSERT_TRUE(ad.IsValid());
        // Shown between the two copies of the load answer, so the second one arrives while the ad
        // is on screen.
        ASSERT_TRUE(ad.Show());
        RunFrames(1);
        EXPECT_EQ(seen.loads, 2);
        EXPECT_FALSE(ad.IsValid());  // still on screen
        EXPECT_FALSE(ad.Show());
        // Covers the 1 s of viewing and the second close 10 ms later, with some margin.
        RunSeconds(1.2);
        EXPECT_EQ(seen.closes, 2);
        EXPECT_FALSE(ad.IsValid());
    };
    {
        SCOPED_TRACE("interstitial");
        Seen seen;
        auto ad = audience::InterstitialAd::Create("p");
        ad->InterstitialAdDidLoad = [&] { ++seen.loads; };
        ad->InterstitialAdDidClose = [&] { ++seen.closes; };
        check(*ad, seen);
    }
    {
        SCOPED_TRACE("rewarded");
        Seen seen;
        auto ad = audience::RewardedVideoAd::Create("p");
        ad->RewardedVideoAdDidLoad = [&] { ++seen.loads; };
        ad->RewardedVideoAdDidClose = [&] { ++seen.closes; };
        check(*ad, seen);
    }
}

}  // namespace
