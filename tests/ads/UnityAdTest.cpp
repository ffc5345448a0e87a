#include "ads/UnityAd.h"
#include "sdk/adsim/AdViewer.h"
#include "sdk/unityads/Advertisement.h"
#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

class UnityAdTest : public AdsFixture {
protected:
    Ads* MakeUnity() {
        return MakeAds([](Ads& a) {
            a.adDisabled = {Advertiser::AdMob, Advertiser::FBAd};
            a.bannerDisabled.clear();
        });
    }
};

TEST_F(UnityAdTest, RewardedPlacementWithoutANameShowsTheOnlyNameAndReportsNoPlacement) {
    Ads* ads = MakeUnity();
    Run(4);
    Outcome o;
    ads->ShowRewardedVideo(Record(o), AdPlacement::Coin);
    Run(4);
    EXPECT_TRUE(o.rewarded);
    // The event name ends at the slash: the placement part stays empty, although a video was shown
    // under the only known name.
    EXPECT_EQ(AdEvents("show/rewarded_video/Unity Ads/"), 1u);
}

TEST_F(UnityAdTest, BannerCallsBackOnlyWhenItsShowIsReportedFinished) {
    Ads* ads = MakeUnity();
    Run(4);
    Outcome first;
    ads->ShowBanner(Record(first));  // the banner placement is not cached yet: hands on
    Run(1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_FALSE(first.succ);
    Outcome o;
    // By now the placement has loaded, so this request gets as far as the screen.
    ads->ShowBanner(Record(o));
    Run(1);
    EXPECT_TRUE(unityads::Advertisement::Banner::visible());
    EXPECT_EQ(o.calls, 0);  // shown, waiting for the finish report
    Run(2);
    ASSERT_EQ(o.calls, 1);
    EXPECT_TRUE(o.succ);
    EXPECT_EQ(o.ad, Advertiser::UnityAd);
}

// A person at the screen who closes the ad when the test says so.
struct HeldViewer final : adsim::AdViewer {
    std::function<void(bool)> closed;
    void Present(const adsim::ShownAd&, std::function<void(bool)> c) override { closed = std::move(c); }
};

TEST_F(UnityAdTest, APlacementOnScreenIsNotShownForASecondRequest) {
    Ads* ads = MakeUnity();
    Run(4);
    HeldViewer viewer;
    adsim::SetViewer(&viewer);
    struct Unset {
        ~Unset() { adsim::SetViewer(nullptr); }
    } unset;
    Outcome first, second;
    ads->ShowRewardedVideo(Record(first), AdPlacement::Retry);
    Run(0.1);
    // Something loads the placement again while it is on screen, as a caching SDK may.
    unityads::Advertisement::Load("rewardedVideo");
    Run(1);
    ASSERT_TRUE(unityads::Advertisement::IsReady("rewardedVideo"));
    ASSERT_TRUE(viewer.closed);
    // Watched and closed: the game runs again a moment before the network reports the finish, and
    // asks for the next show in that moment.
    auto close = std::move(viewer.closed);
    close(true);
    ads->ShowRewardedVideo(Record(second), AdPlacement::Retry);
    Run(3);
    ASSERT_EQ(first.calls, 1);
    EXPECT_TRUE(first.rewarded);
    ASSERT_EQ(second.calls, 1);  // handed on to the end of its waterfall, not left waiting
    EXPECT_FALSE(second.succ);
    EXPECT_TRUE(ads->TasksInFlight().empty());
}

TEST_F(UnityAdTest, UnsupportedPlatformHandsEveryShowOn) {
    // Changes a copy of the current profile, so the other values stay as they were.
    adsim::NetworkProfile n = adsim::SimProfiles::Network("unityads");
    n.supported = false;
    adsim::SimProfiles::Set("unityads", n);
    Ads* ads = MakeUnity();
    Run(4);
    EXPECT_TRUE(log().Contains("[ads]Advertisement.isSupported: False"));
    Outcome o;
    ads->ShowInterstitial(Record(o));
    Run(0.2);
    ASSERT_EQ(o.calls, 1);
    EXPECT_FALSE(o.succ);
}

}  // namespace
