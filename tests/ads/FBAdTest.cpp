/*
 * Checks the interstitial and banner paths of the FBAd adapter as seen through the Ads manager:
 * which callbacks arrive, what is logged and whether the adapter is ready for the next show. Most
 * tests build a manager with only this network, then let simulated time pass so that loads, closes
 * and failures can take place. The callback count in Outcome matters as much as the result, since
 * a task must be neither answered twice nor left hanging.
 */
#include "ads/FBAd.h"
#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

class FBAdTest : public AdsFixture {
protected:
    // Only the second network, so its slots decide.
    Ads* MakeFB() {
        // With the other two networks disabled, no other adapter can answer a request that FBAd
        // fails or drops. Clearing bannerDisabled lets it show banners as well.
        return MakeAds([](Ads& a) {
            a.adDisabled = {Advertiser::AdMob, Advertiser::UnityAd};
            a.bannerDisabled.clear();
        });
    }
    FBAd* fb(Ads* ads) { return static_cast<FBAd*>(ads->FindAdapter(Advertiser::FBAd)); }
};

TEST_F(FBAdTest, InterstitialClosedSucceedsOneFrameAfterTheClose) {
    Ads* ads = MakeFB();
    Run(1);
    Outcome o;
    ads->ShowInterstitial(Record(o));
    Run(3);
    ASSERT_EQ(o.calls, 1);
    EXPECT_TRUE(o.succ);
    EXPECT_EQ(o.ad, Advertiser::FBAd);
    EXPECT_TRUE(log().Contains("[ads]Interstitial ad closed."));
    EXPECT_EQ(AdEvents("show/interstitial/fb ad/fint0"), 1u);
    Run(1);
    EXPECT_TRUE(fb(ads)->interstitialAds[0]->IsValid());  // reloaded after the close
}

TEST_F(FBAdTest, RefusedInterstitialShowHandsOnAndReloads) {
    // This behaviour has to be set before the manager is built and shown; the expected outcome is
    // a show that is refused.
    SetFormat("audience", "interstitial", Viewer(0, 0, 1));
    Ads* ads = MakeFB();
    Run(1);
    Outcome o;
    ads->ShowInterstitial(Record(o));
    Run(2);
    ASSERT_EQ(o.calls, 1);
    EXPECT_FALSE(o.succ);
    // The waterfall holds f1 and f2, both at unit 0 under bidding; each slot reports its failure once.
    EXPECT_TRUE(log().Contains("[ads]ShowInterstitial: FBAd_0,FBAd_1"));
    EXPECT_EQ(AdEvents("failed_show/interstitial/fb ad/fint0"), 2u);
    EXPECT_FALSE(log().Contains("[ads]ShowInterstitial-done:FBAd_0"));
    // Time for the reload after the refusal, so the slot is usable again.
    Run(1);
    EXPECT_TRUE(fb(ads)->interstitialAds[0]->IsValid());
}

TEST_F(FBAdTest, SecondBannerRequestWhileTheViewLoadsIsDropped) {
    Ads* ads = MakeFB();
    Outcome first, second;
    ads->ShowBanner(Record(first));
    ads->ShowBanner(Record(second));
    Run(2);
    EXPECT_TRUE(first.succ);
    EXPECT_EQ(first.ad, Advertiser::FBAd);
    // The second request is dropped without any callback, not even a failure; its caller hears
    // nothing, and only the first one is answered.
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(fb(ads)->BannerTask(), nullptr);
}

TEST_F(FBAdTest, BannerSlotF2WithASingleIdMakesItsViewForThatId) {
    Ads* ads = MakeWithRemote({{"ad_banner", R"({"default": "f2"})"}}, [](Ads& a) {
        a.adDisabled = {Advertiser::AdMob, Advertiser::UnityAd};
        a.bannerDisabled.clear();
    });
    Ads::CanShowBanner = true;
    Outcome o;
    ads->ShowBanner(Record(o));
    Run(2);
    // Slot f2 stands as FBAd_1 in the waterfall, but there is only one banner id. The view is made
    // for "fban0" instead, and the success is reported as FBAd_0.
    ASSERT_TRUE(log().Contains("[ads]ShowBanner: FBAd_1"));
    ASSERT_EQ(o.calls, 1);
    EXPECT_TRUE(o.succ);
    ASSERT_EQ(fb(ads)->banners.size(), 1u);
    EXPECT_EQ(fb(ads)->banners[0]->PlacementId(), "fban0");
    EXPECT_TRUE(fb(ads)->banners[0]->visible());
    EXPECT_TRUE(log().Contains("[ads]ShowBanner-done:FBAd_0"));
    EXPECT_EQ(Ads::BannerHeight, 50.f);  // no frame yet, so the height is untouched
}

TEST_F(FBAdTest, HidingTheBannerWhileItLoadsHandsItsTaskOn) {
    Ads* ads = MakeFB();
    Outcome o;
    ads->ShowBanner(Record(o));
    // Two frames are enough to begin the load but not to finish it, so the hide meets a banner
    // whose task is still open.
    RunFrames(2);
    ads->HideBanner();
    Run(2);
    ASSERT_EQ(o.calls, 1);  // not left pending behind a disposed view
    EXPECT_EQ(fb(ads)->BannerTask(), nullptr);
}

}  // namespace
