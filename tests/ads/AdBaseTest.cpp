#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

class AdBaseTest : public AdsFixture {};

struct RepeatCase {
    const char* network;
    std::vector<Advertiser> disabled;  // every network but the one under test
};

TEST_F(AdBaseTest, EveryRequestHearsBackWhenTheNetworkRepeatsItsAnswers) {
    // Every answer of the network arrives twice, 10 ms apart. The first request is made at each
    // frame around the interstitial's load answers, so that in one of them the ad is shown
    // between the two copies; the second asks while that ad is on screen, the third after.
    const RepeatCase cases[] = {
        {"admob", {Advertiser::FBAd, Advertiser::UnityAd}},
        {"audience", {Advertiser::AdMob, Advertiser::UnityAd}},
    };
    for (const auto& c : cases) {
        SetFormat(c.network, "interstitial", Viewer(1, 0, 0, 1));
        for (int lead = 26; lead <= 32; ++lead) {
            SCOPED_TRACE(std::string(c.network) + ", first request after frame " + std::to_string(lead));
            engine::World fresh;
            Ads* ads = MakeAds([&](Ads& a) { a.adDisabled = c.disabled; });
            fresh.RunFrames(lead);
            Outcome first, second, third;
            ads->ShowInterstitial(Record(first));
            fresh.RunFrames(3);
            ads->ShowInterstitial(Record(second));
            Run(3);
            ads->ShowInterstitial(Record(third));
            Run(3);
            EXPECT_EQ(first.calls, 1);
            EXPECT_EQ(second.calls, 1);
            EXPECT_EQ(third.calls, 1);
            EXPECT_TRUE(third.succ);
            EXPECT_TRUE(ads->TasksInFlight().empty());
        }
    }
}

}  // namespace
