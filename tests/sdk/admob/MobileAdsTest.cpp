/*
 * Drives the simulated ad networks through their public ad classes on time that the tests step
 * themselves. The fixture installs one profile for two networks; a test then creates an ad, loads
 * it, runs past the load time, shows it and runs past the view time, counting the events that come
 * back. Tests that need faults copy the installed profile, alter it and set it again before they
 * load.
 */
#include <gtest/gtest.h>

#include "sdk/admob/MobileAds.h"
#include "sdk/adsim/Plans.h"
#include "sdk/adsim/SimProfile.h"
#include "sdk/unityads/Advertisement.h"
#include "tests/support/WorldFixture.h"

namespace {

class MobileAdsTest : public testing_support::WorldFixture {
protected:
    MobileAdsTest() {
        adsim::NetworkProfile n;
        adsim::FormatProfile f;
        // Equal ends turn the range into a constant. Loads answer after 0.5 s and views last 1 s,
        // so the waits of 0.6 s below leave 0.1 s to spare.
        f.loadTime = {0.5, 0.5};
        f.viewTime = {1, 1};
        n.formats["interstitial"] = f;
        n.formats["rewarded"] = f;
        n.initDelay = 0.1;
        adsim::SimProfiles::Set("admob", n);
        adsim::SimProfiles::Set("unityads", n);
    }
};

TEST_F(MobileAdsTest, AnswersForAReleasedAdAreDropped) {
    int loaded = 0;
    {
        auto ad = admob::InterstitialAd::Create("unit");
        ad->OnAdLoaded = [&] { ++loaded; };
        ad->LoadAd({});
    }
    // The answer was due at 0.5 s, but the ad went out of scope before any time had passed.
    RunSeconds(1);
    EXPECT_EQ(loaded, 0);
}

TEST_F(MobileAdsTest, AnAdOnScreenDoesNotLoadAgainUntilItCloses) {
    auto ad = admob::RewardedAd::Create("unit");
    int loads = 0, closes = 0;
    ad->OnAdLoaded = [&] { ++loads; };
    ad->OnAdClosed = [&] { ++closes; };
    ad->LoadAd({});
    RunSeconds(0.6);
    ad->Show();
    // Asked for while the ad is on screen. Its answer would be due within the next 0.6 s, yet the
    // count must stay at 1.
    ad->LoadAd({});
    RunSeconds(0.6);
    EXPECT_EQ(loads, 1);
    RunSeconds(1);
    EXPECT_EQ(closes, 1);
    ad->LoadAd({});
    RunSeconds(0.6);
    EXPECT_EQ(loads, 2);
}

TEST_F(MobileAdsTest, ARepeatedLoadAnswerRepeatsOnlyTheEvent) {
    adsim::NetworkProfile n = adsim::SimProfiles::Network("admob");
    for (auto& [name, f] : n.formats) f.duplicate = 1;  // every answer arrives twice, 10 ms apart
    adsim::SimProfiles::Set("admob", n);
    // The generic parameter lets one body serve both ad classes. A failed ASSERT returns from the
    // lambda only, so the second format is still checked after the first fails.
    auto check = [&](auto ad) {
        int loads = 0, closes = 0;
        ad->OnAdLoaded = [&] { ++loads; };
        ad->OnAdClosed = [&] { ++closes; };
        ad->LoadAd({});
        RunFrames(30);  // frame 30 brings the first copy, frame 31 the second
        ASSERT_EQ(loads, 1);
        ASSERT_TRUE(ad->IsLoaded());
        ad->Show();
        RunFrames(1);
        EXPECT_EQ(loads, 2);
        // The second copy raises OnAdLoaded again but must not turn an ad in use back into a
        // loaded one.
        EXPECT_FALSE(ad->IsLoaded());  // still on screen
        EXPECT_TRUE(ad->showing());
        RunSeconds(1.2);
        // The close is an answer too, so it is doubled as well.
        EXPECT_EQ(closes, 2);
        EXPECT_FALSE(ad->IsLoaded());
    };
    {
        SCOPED_TRACE("interstitial");
        check(admob::InterstitialAd::Create("unit"));
    }
    {
        SCOPED_TRACE("rewarded");
        check(admob::RewardedAd::Create("unit"));
    }
}

TEST_F(MobileAdsTest, TheShowJournalTellsWhatOfEachShowReachedTheGame) {
    struct Case {
        const char* what;
        // These are chances, set to 0 or 1 so that each row has a certain outcome.
        double watch, closeEarly, fails, reorder, noAnswer;
        bool rewarded, beforeClose, closed, failed;
    } cases[] = {
        {"watched", 1, 0, 0, 0, 0, true, true, true, false},
        {"reward after the close", 1, 0, 0, 1, 0, true, false, true, false},
        {"closed early", 0, 1, 0, 0, 0, false, false, true, false},
        {"failed to show", 0, 0, 1, 0, 0, false, false, false, true},
        {"never answered", 1, 0, 0, 0, 1, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        adsim::NetworkProfile n = adsim::SimProfiles::Network("admob");
        auto& f = n.formats["rewarded"];
        f.watchToEnd = c.watch;
        f.closeEarly = c.closeEarly;
        f.showFails = c.fails;
        f.reorder = c.reorder;
        f.showNoAnswer = c.noAnswer;
        adsim::SimProfiles::Set("admob", n);
        std::vector<uint64_t> told;
        // The callback refers to this pass's vector, so the journal has to be opened again in
        // every pass, before the show.
        adsim::OpenShowJournal([&](const adsim::ShowRecord& r) { told.push_back(r.plan.serial); });
        auto ad = admob::RewardedAd::Create("unit");
        ad->LoadAd({});
        RunSeconds(0.6);
        ad->Show();
        ASSERT_EQ(told.size(), 1u);  // told inside the show call
        RunSeconds(1.5);
        // Only the serial was kept, because at the time of the show call the outcome is still
        // open. The flags are read from the journal after the ad has run its course.
        const adsim::ShowRecord* r = adsim::FindShow(told[0]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->format, "rewarded");
        EXPECT_EQ(r->rewarded, c.rewarded);
        EXPECT_EQ(r->rewardedBeforeClose, c.beforeClose);
        EXPECT_EQ(r->closed, c.closed);
        EXPECT_EQ(r->failed, c.failed);
    }
}

TEST_F(MobileAdsTest, AdaptiveBannerSizeFollowsTheScreenWidthInPoints) {
    auto d = *engine::DeviceProfile::Named("android");
    engine::DeviceProfile::SetCurrent(d);
    auto size =
        admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(admob::AdSize::FullWidth);
    EXPECT_EQ(size.width, 411);
    EXPECT_EQ(size.height, 64);
    auto view = admob::BannerView::Create("u", size, admob::AdPosition::Bottom);
    // 64 points at 2.625 pixels a point make 168 pixels.
    EXPECT_FLOAT_EQ(view->GetHeightInPixels(), 64 * 2.625f);
}

class Listener : public unityads::IUnityAdsListener {
public:
    void OnUnityAdsReady(const std::string& p) override { ready.push_back(p); }
    void OnUnityAdsDidError(const std::string&) override {}
    void OnUnityAdsDidStart(const std::string&) override {}
    void OnUnityAdsDidFinish(const std::string& p, unityads::ShowResult r) override {
        finished.push_back(p + ":" + std::string(unityads::ShowResultName(r)));
        // Removing itself inside the callback changes the set of listeners while a finish is being
        // reported; the other listener must still hear of that same finish.
        if (removeSelf) unityads::Advertisement::RemoveListener(this);
    }
    std::vector<std::string> ready, finished;
    bool removeSelf = false;
};

TEST_F(MobileAdsTest, PlacementsLoadShowAndReportToTheListenersStillRegistered) {
    // Registration takes plain pointers to these locals, so each has to be removed before the test
    // returns: the first does it itself, the second is removed on the last line.
    Listener a, b;
    a.removeSelf = true;
    unityads::Advertisement::Initialize("123");
    unityads::Advertisement::AddListener(&a);
    unityads::Advertisement::AddListener(&b);
    unityads::Advertisement::Load("rewardedVideo");
    // Load() was called before initialisation had finished; one second covers the 0.1 s
    // initialisation and the 0.5 s load.
    RunSeconds(1);
    ASSERT_TRUE(unityads::Advertisement::IsReady("rewardedVideo"));
    unityads::Advertisement::Show("rewardedVideo");
    EXPECT_FALSE(unityads::Advertisement::IsReady("rewardedVideo"));
    RunSeconds(1.2);
    EXPECT_EQ(a.finished, (std::vector<std::string>{"rewardedVideo:Finished"}));
    EXPECT_EQ(b.finished, (std::vector<std::string>{"rewardedVideo:Finished"}));
    unityads::Advertisement::Show("rewardedVideo");  // not ready: reported failed
    RunSeconds(0.1);
    EXPECT_EQ(a.finished.size(), 1u);  // removed itself
    EXPECT_EQ(b.finished.back(), "rewardedVideo:Failed");
    unityads::Advertisement::RemoveListener(&b);
}

}  // namespace
