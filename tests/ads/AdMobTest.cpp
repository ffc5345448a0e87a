/*
 * Runs the ad manager on a simulated AdMob network and checks callbacks, analytics events, log
 * lines and the adapter's own state. Settings, device and network profiles are put in place before
 * MakeAds; virtual time then advances with Run or RunFrames, and results are read afterwards from
 * the Outcome that the recorded callback fills. The run lengths follow from the fixture's timings:
 * 0.1 s for start-up, 0.5 s for a load and 2 s for a view. An Outcome is captured by reference, so
 * it has to outlive the runs that may answer it.
 */
#include "ads/AdMob.h"
#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

class AdMobTest : public AdsFixture {
protected:
    // The cast is unchecked: it relies on the adapter found under Advertiser::AdMob being an
    // AdMob.
    AdMob* admob(Ads* ads) { return static_cast<AdMob*>(ads->FindAdapter(Advertiser::AdMob)); }
};

TEST_F(AdMobTest, SecondBannerRequestDuringALoadIsDroppedAndTheFirstSucceeds) {
    Ads* ads = MakeAds();
    Outcome first, second;
    ads->ShowBanner(Record(first));
    ads->ShowBanner(Record(second));
    Run(2);
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.succ);
    // A dropped request gets no callback at all, not a failure, so a caller must not wait for one.
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(DesignEvents("banner:request"), 1u);
    EXPECT_EQ(DesignEvents("banner:filling:admob.Adapter"), 1u);
    EXPECT_EQ(AdEvents("loaded/banner/admob/ban0"), 1u);
    EXPECT_TRUE(admob(ads)->CurrentBannerView()->visible());
    // Height in pixels less 15 points: the adaptive height of a 411-point-wide screen is 64 points.
    EXPECT_FLOAT_EQ(Ads::BannerHeight, (64 - 15) * 2.625f);
    // At scale 2.625, 64 points are 168 pixels and 411 points are 1078.875.
    EXPECT_TRUE(log().Contains("Ad Height: 168, width: 1078.875"));

    // Once loaded, the same view serves every later request without a new load.
    Outcome third;
    const uint64_t start = Frame();
    ads->ShowBanner(Record(third));
    RunFrames(3);
    EXPECT_EQ(third.calls, 1);
    // An answer after two frames leaves no room for a 0.5 s load, so the view already loaded must
    // have served it.
    EXPECT_EQ(third.frame, start + 2);
    EXPECT_EQ(DesignEvents("banner:request"), 1u);
    EXPECT_EQ(admob(ads)->CurrentBannerView()->loadCount(), 1);
}

TEST_F(AdMobTest, BannerLoadedWhileBannersAreHiddenStaysHiddenButSucceeds) {
    Ads* ads = MakeAds();
    Outcome o;
    ads->ShowBanner(Record(o));
    // No time has run since the request, so the load finishes only after the hide.
    ads->HideBanner();
    Run(2);
    EXPECT_TRUE(o.succ);
    EXPECT_FALSE(admob(ads)->CurrentBannerView()->visible());
}

TEST_F(AdMobTest, BannerThatDoesNotFillHandsOnUntilTheWaterfallFails) {
    adsim::FormatProfile none = Sure();
    none.fillRate = 0;
    SetFormat("admob", "banner", none);
    Ads* ads = MakeAds();
    Outcome o;
    ads->ShowBanner(Record(o));
    Run(3);
    ASSERT_EQ(o.calls, 1);
    EXPECT_FALSE(o.succ);
    EXPECT_TRUE(log().Contains("HandleFailedToReceiveAd event received with message: No fill."));
    EXPECT_EQ(AdEvents("failed_show/banner/admob/ban0"), 0u);  // limited by default
    EXPECT_EQ(admob(ads)->BannerTask(), nullptr);
}

TEST_F(AdMobTest, InterstitialShownAndClosedSucceedsAndReloads) {
    Ads* ads = MakeAds();
    // Start-up and load take 0.6 s together, so the ad is ready before it is asked for.
    Run(1);
    Outcome o;
    ads->ShowInterstitial(Record(o));
    Run(3);
    ASSERT_EQ(o.calls, 1);
    EXPECT_TRUE(o.succ);
    EXPECT_FALSE(o.rewarded);
    EXPECT_TRUE(log().Contains("[ads]ShowInterstitial-done:AdMob_0"));
    EXPECT_EQ(AdEvents("show/interstitial/admob/int0"), 1u);
    EXPECT_EQ(DesignEvents("inter:show:admob.Adapter"), 1u);
    // The 0.5 s load of the replacement ad needs time to finish after the close.
    Run(1);
    EXPECT_TRUE(admob(ads)->interstitials[0]->IsLoaded());
}

TEST_F(AdMobTest, InterstitialShowThatFailsHandsOnAndReloads) {
    // Loads still fill, but each show fails, so the failure comes from the show step alone.
    SetFormat("admob", "interstitial", Viewer(0, 0, 1));
    Ads* ads = MakeAds();
    Run(1);
    Outcome o;
    ads->ShowInterstitial(Record(o));
    Run(2);
    ASSERT_EQ(o.calls, 1);
    EXPECT_FALSE(o.succ);
    EXPECT_TRUE(ads->TasksInFlight().empty());
    Run(1);
    EXPECT_TRUE(admob(ads)->interstitials[0]->IsLoaded());
}

TEST_F(AdMobTest, InterstitialUnitBeyondTheListHandsOnWithAnEmptyUnit) {
    Ads* ads = MakeAds();
    Run(1);
    Outcome o;
    // The task is built by hand to pair the adapter with unit index 1, while the settings hold
    // only int0, at index 0.
    auto task = std::make_shared<AdTask>(AdType::Interstitial,
                                         std::make_shared<AdList>(AdList{{admob(ads), 1}}), Record(o));
    task->ReqNextAd();
    Run(1);
    // The text is action/type/sdk/placement, so ending in a slash means the unit was reported
    // empty.
    EXPECT_EQ(AdEvents("failed_show/interstitial/admob/"), 1u);
    ASSERT_EQ(o.calls, 1);
    EXPECT_FALSE(o.succ);
}

TEST_F(AdMobTest, EarnedRewardLinesShowTheAmountAsANumber) {
    auto s = TestSettings();
    // The fixture's settings have no rewarded interstitial units, so the test adds one for Retry.
    s["admob"]["rewarded_interstitial_ids"] = {{"Retry", "ri0"}};
    AdsSettings::SetSection(s);
    Ads* ads = MakeAds();
    Run(8);  // the start-up routine requests rewarded interstitials first, then rewarded videos
    ASSERT_TRUE(ads->IsRewardedVideoReady(AdPlacement::Retry));
    Outcome video, inter;
    ads->ShowRewardedVideo(Record(video), AdPlacement::Retry);
    Run(3);
    ASSERT_TRUE(ads->IsRewardedInterstitialReady(AdPlacement::Retry));
    ads->ShowRewardedInterstitialAd(Record(inter), AdPlacement::Retry);
    Run(3);
    EXPECT_TRUE(video.rewarded);
    EXPECT_TRUE(inter.rewarded);
    EXPECT_TRUE(log().Contains("[ads]User rewarded with: 1 coins"));
    EXPECT_TRUE(log().Contains("userEarnedRewardCallback.coins, 1"));
    // This is how std::to_string prints a floating-point 1; the check covers both reward lines.
    EXPECT_FALSE(log().Contains("1.000000"));
}

TEST_F(AdMobTest, RewardedForAPlacementWithoutUnitsBorrowsTheFirstUnitsAndReportsNoUnit) {
    Ads* ads = MakeAds();
    Run(4);
    Outcome o;
    ads->ShowRewardedVideo(Record(o), AdPlacement::Coin);
    // Shorter than the 0.5 s load, so the request fails before an ad on the borrowed unit can be
    // ready. The later 2 s run lets that load finish.
    Run(0.2);
    EXPECT_EQ(AdEvents("failed_show/rewarded_video/admob/"), 1u);
    ASSERT_EQ(o.calls, 1);
    EXPECT_FALSE(o.succ);
    Run(2);
    EXPECT_TRUE(admob(ads)->IsRewardedVideoReady(AdPlacement::Coin));
    EXPECT_EQ(admob(ads)->rewards[AdPlacement::Coin][0]->unitId(), "rw0");
}

TEST_F(AdMobTest, RewardDurationComesFromTheRewardTimer) {
    ServeSwitches({});
    Ads* ads = MakeAds();
    Run(4);
    Outcome o;
    ads->ShowRewardedVideo(Record(o), AdPlacement::Retry);
    Run(4);
    ASSERT_TRUE(o.rewarded);
    bool found = false;
    for (auto& e : sdk::analytics::Analytics::Events())
        if (e.Category == "ads" && e.Action == sdk::analytics::AdAction::Show && e.AdPlacement == "rw0") {
            found = true;
            ASSERT_TRUE(e.AdDuration.has_value());
            // The 2 s view in milliseconds; the tolerance leaves room for time advancing in whole
            // frames.
            EXPECT_NEAR(static_cast<double>(*e.AdDuration), 2000, 40);
        }
    // Without this flag the loop would pass when no event matched.
    EXPECT_TRUE(found);
    EXPECT_EQ(AdEvents("reward_received/rewarded_video/admob/rw0"), 1u);
}

TEST_F(AdMobTest, DebugModeUsesTheNetworksTestUnitsAndRequestsTheBigBanner) {
    auto s = TestSettings();
    s["debug"] = true;
    AdsSettings::SetSection(s);
    Ads* ads = MakeAds();
    AdMob* a = admob(ads);
    EXPECT_EQ(a->unitid_banners[0], admob::TestUnits::AndroidBanner);
    EXPECT_EQ(a->interstitialIds[0], admob::TestUnits::AndroidInterstitial);
    // Retry has two units in the settings; looking at index 1 shows that the replacement reaches
    // past the first.
    EXPECT_EQ(a->rewardUnitIds[AdPlacement::Retry][1], admob::TestUnits::AndroidRewarded);
    EXPECT_TRUE(log().Contains("RequestBanner Big"));
    Run(1);
    EXPECT_TRUE(ads->IsBigBannerReady());
    Outcome o;
    EXPECT_TRUE(ads->ShowBigBanner(Record(o)));
    RunFrames(3);
    EXPECT_TRUE(o.succ);
    EXPECT_TRUE(a->BigBanner()->bannerView->visible());
}

TEST_F(AdMobTest, NoUnitsOffAndroidSoEveryFormatHandsOn) {
    // The settings still carry unit ids; only the device differs from the fixture's defaults.
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("desktop"));
    Ads* ads = MakeAds();
    Run(4);
    Outcome banner, inter;
    ads->ShowBanner(Record(banner));
    ads->ShowInterstitial(Record(inter));
    // A successful interstitial needs its 2 s view, so an answer within half a second can only
    // come from handing on.
    Run(0.5);
    EXPECT_EQ(banner.calls, 1);
    EXPECT_FALSE(banner.succ);
    EXPECT_EQ(inter.calls, 1);
    EXPECT_FALSE(inter.succ);
}

TEST_F(AdMobTest, BannerSizeIsTheStandardOneOnAnIpadAndAdaptiveElsewhere) {
    struct Case {
        engine::PlatformKind platform;
        const char* model;
        bool standard;
    };
    const Case cases[] = {
        {engine::PlatformKind::IOS, "iPad8,1", true},
        {engine::PlatformKind::IOS, " ipad mini", true},  // the model is read lower-cased and trimmed
        {engine::PlatformKind::Android, "IPAD-like tablet", true},
        {engine::PlatformKind::IOS, "iPhone13,2", false},
        {engine::PlatformKind::Android, "Pixel 7", false},
    };
    for (const Case& c : cases) {
        // Each case starts from the same Android profile and swaps only platform and model, so
        // scale and screen stay equal and the sizes can be compared.
        engine::DeviceProfile d = *engine::DeviceProfile::Named("android");
        d.platform = c.platform;
        d.model = c.model;
        engine::DeviceProfile::SetCurrent(d);
        Ads* ads = MakeAds();
        AdMob* a = admob(ads);
        // Set by hand so that the iOS cases have a unit to request as well.
        a->unitid_banners = {"ban0"};
        ads->ShowBanner([](bool, bool, Advertiser) {});
        Run(1);
        ASSERT_EQ(a->banners.size(), 1u) << c.model;
        // The standard banner is 320 by 50 points: at scale 2.625, 840 by 131.25 pixels.
        const float standardWidth = 320 * d.scale;
        if (c.standard) {
            EXPECT_FLOAT_EQ(a->banners[0]->GetWidthInPixels(), standardWidth) << c.model;
            EXPECT_FLOAT_EQ(a->banners[0]->GetHeightInPixels(), 50 * d.scale) << c.model;
        } else {
            // An adaptive banner takes the screen's width, 1078.875 pixels here against the
            // standard 840.
            EXPECT_NE(a->banners[0]->GetWidthInPixels(), standardWidth) << c.model;
        }
        // The manager goes before the next case builds its own, so two never run side by side.
        engine::Destroy(ads->gameObject);
        RunFrames(1);
    }
}

TEST_F(AdMobTest, AnswersOfTheSdkAfterTheManagerIsGoneAreDropped) {
    auto s = TestSettings();
    s["admob"]["rewarded_interstitial_ids"] = {{"Retry", "ri0"}};
    AdsSettings::SetSection(s);
    Ads* ads = MakeAds();
    admob(ads)->RequestRewardedInterstitialAd(AdPlacement::Retry);
    // No time has run since MakeAds, so both answers are still pending when the manager is
    // destroyed.
    engine::Destroy(ads->gameObject);
    Run(2);  // the start-up status (0.1 s) and the rewarded interstitial (0.5 s) answer now
    EXPECT_FALSE(log().Contains("admob OnInitComplete"));
    EXPECT_EQ(Ads::Instance.get(), nullptr);
}

}  // namespace
