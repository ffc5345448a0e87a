// What the game hears of a rewarded video on each network, for every viewer behaviour and fault
// the stand-ins inject: every network must settle a show once, reward only a video watched to the
// end, and keep the request in flight while its network never answers.
#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

struct Network {
    const char* profile;  // the stand-in's simulation profile
    Advertiser ad;
    const char* rewardLine;  // logged when the reward is offered (none for networks that log none)
};

constexpr Network kAdMob{"admob", Advertiser::AdMob, nullptr};
constexpr Network kAudience{"audience", Advertiser::FBAd, nullptr};
constexpr Network kUnity{"unityads", Advertiser::UnityAd,
                         "[ads]Video completed - Offer a reward to the player"};

struct RewardedCase {
    Network net;
    const char* what;
    adsim::FormatProfile viewer;
    int calls;
    bool succ, rewarded;
};

class RewardedOutcomesTest : public AdsFixture {};

TEST_F(RewardedOutcomesTest, EachNetworkSettlesAShowOnceAndRewardsOnlyAWatchedVideo) {
    const auto watched = Viewer(1, 0, 0), closedEarly = Viewer(0, 1, 0), fails = Viewer(0, 0, 1);
    const auto twice = Viewer(1, 0, 0, 1), reordered = Viewer(1, 0, 0, 0, 1);
    const auto silent = Viewer(1, 0, 0, 0, 0, 1);
    const RewardedCase cases[] = {
        {kAdMob, "watched to the end", watched, 1, true, true},
        {kAdMob, "closed early", closedEarly, 1, true, false},
        {kAdMob, "closed before the reward arrives", reordered, 1, true, false},
        {kAdMob, "closing reported twice", twice, 1, true, true},
        {kAdMob, "show never answers", silent, 0, false, false},
        {kAdMob, "show fails: handed on, the waterfall runs out", fails, 1, false, false},

        {kAudience, "complete, succeeded, closed", watched, 1, true, true},
        {kAudience, "closed alone", closedEarly, 1, true, false},
        {kAudience, "closed before complete", reordered, 1, true, false},
        {kAudience, "closing twice", twice, 1, true, true},
        {kAudience, "show never answers", silent, 0, false, false},
        {kAudience, "refused show: handed on, the waterfall runs out", fails, 1, false, false},

        {kUnity, "finished", watched, 1, true, true},
        {kUnity, "skipped", closedEarly, 1, true, false},
        // The finished result is the reward and the closing at once, so nothing can come between.
        {kUnity, "out of order still finishes with the reward", reordered, 1, true, true},
        {kUnity, "finished twice", twice, 1, true, true},
        {kUnity, "show never answers", silent, 0, false, false},
        {kUnity, "failed hands on to an empty rest", fails, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.net.profile) + ": " + c.what);
        engine::World fresh;
        SetFormat(c.net.profile, "rewarded", c.viewer);
        Ads* ads = MakeAds([&](Ads& a) {
            a.adDisabled.clear();
            for (Advertiser other : {Advertiser::AdMob, Advertiser::FBAd, Advertiser::UnityAd})
                if (other != c.net.ad) a.adDisabled.push_back(other);
            a.bannerDisabled.clear();
        });
        Run(4);
        ASSERT_TRUE(ads->IsRewardedVideoReady(AdPlacement::Retry));
        log().Clear();
        Outcome o;
        ads->ShowRewardedVideo(Record(o), AdPlacement::Retry);
        Run(10);
        EXPECT_EQ(o.calls, c.calls);
        if (c.calls) {
            EXPECT_EQ(o.succ, c.succ);
            EXPECT_EQ(o.rewarded, c.rewarded);
            // A waterfall that runs out names the first network.
            EXPECT_EQ(o.ad, c.succ ? c.net.ad : Advertiser::AdMob);
        }
        EXPECT_EQ(ads->TasksInFlight().size(), c.calls ? 0u : 1u);
        if (c.net.rewardLine) EXPECT_EQ(log().Contains(c.net.rewardLine), c.rewarded);
    }
}

}  // namespace
