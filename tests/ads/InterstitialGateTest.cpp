/*
 * Checks when the manager lets an interstitial play, which depends on the level, the time since
 * the last one, the level of the last rewarded video and the remote switches. The tests advance
 * the wall clock by hand instead of waiting. The manager is made in the fixture's constructor, so
 * settings and switches changed inside a test must reach one that already exists.
 */
#include "engine/core/WallClock.h"
#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

class InterstitialGateTest : public AdsFixture {
protected:
    InterstitialGateTest() { m_ads = MakeAds(); }
    Ads* m_ads = nullptr;
};

struct GateCase {
    const char* what;
    double secondsAfterStart;
    int level;
    bool allowed;
};

TEST_F(InterstitialGateTest, StartLevelAndTimeRuleWithShippedValues) {
    const GateCase cases[] = {
        {"below the start level", 100, 2, false},
        {"start level counts, 16 s after start", 16, 3, true},
        {"start level, 10 s after start", 10, 3, false},
        {"exactly 15 s is not more than 15", 15, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restarts the time count for each case; otherwise the third case would stand at 126 s
        // instead of 10 and be allowed.
        m_ads->InitControl();
        engine::WallClock::Advance(c.secondsAfterStart);
        EXPECT_EQ(m_ads->CanPlayInterstitial(c.level), c.allowed);
    }
    // The four values are the rule, the start level, the seconds to wait and the levels to wait.
    EXPECT_TRUE(log().Contains("GetInterstitialConfig:0,3,15,1"));
}

TEST_F(InterstitialGateTest, TimeRuleCountsFromTheLastRecordedInterstitial) {
    engine::WallClock::Advance(100);
    m_ads->PlayedInterstitialAds(5);
    engine::WallClock::Advance(14.9);
    EXPECT_FALSE(m_ads->CanPlayInterstitial(6));
    // 14.9 and 0.2 make 15.1 s, just past the limit.
    engine::WallClock::Advance(0.2);
    EXPECT_TRUE(m_ads->CanPlayInterstitial(6));
    EXPECT_TRUE(m_ads->CanPlayInterstitial(5));  // the level difference plays no part
}

TEST_F(InterstitialGateTest, NoInterstitialOnTheLevelOfTheLastRewardedVideo) {
    m_ads->LastRewardVideoLevel = 7;
    // A full hour rules out the time rule as the cause of the refusal.
    engine::WallClock::Advance(3600);
    EXPECT_FALSE(m_ads->CanPlayInterstitial(7));
    EXPECT_TRUE(m_ads->CanPlayInterstitial(8));
}

TEST_F(InterstitialGateTest, RemoteSwitchOffBlocksEveryLevel) {
    ServeSwitches({{"show_ad", "0"}});
    engine::WallClock::Advance(3600);
    for (int level : {1, 3, 10, 100}) EXPECT_FALSE(m_ads->CanPlayInterstitial(level)) << level;
}

TEST_F(InterstitialGateTest, OlderRuleReadsTheAnalyticsSwitches) {
    auto s = TestSettings();
    s["enable_new_interstitial_ruler"] = false;
    AdsSettings::SetSection(s);
    ServeSwitches({{"in_ruler", "1"}, {"in_startlv", " 4 "}, {"in_played", "+2"}});
    // The clock is not moved after this, so under the older rule levels alone decide: 5 is one
    // past 4 and refused, 6 is two past and allowed.
    m_ads->PlayedInterstitialAds(4);
    EXPECT_FALSE(m_ads->CanPlayInterstitial(3));  // below the start level
    EXPECT_FALSE(m_ads->CanPlayInterstitial(5));  // one level since the last
    EXPECT_TRUE(m_ads->CanPlayInterstitial(6));
    EXPECT_TRUE(log().Contains("GetInterstitialConfig:1,4,15,2"));
}

}  // namespace
