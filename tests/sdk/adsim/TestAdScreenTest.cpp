// Full-screen ads shown to a person: the test-ad screen says what is shown, counts down on real
// time, and the reward follows what the person did, not the simulation's viewer.
#include "sdk/adsim/TestAdScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/RectTransform.h"
#include "sdk/admob/MobileAds.h"
#include "sdk/adsim/SimProfile.h"
#include "sdk/audience/AudienceNetwork.h"
#include "sdk/unityads/Advertisement.h"
#include "tests/support/WorldFixture.h"

namespace {

// Keeps the test-ad screen installed for the length of a test. The test plays the person: it loads
// and shows an ad through a network's own class, steps the time, taps the close button and reads
// the events that reached the game.
class TestAdScreenTest : public testing_support::WorldFixture {
protected:
    TestAdScreenTest() {
        adsim::NetworkProfile n;
        adsim::FormatProfile f;
        f.loadTime = {0.1, 0.1};
        // The view time is also the length of the countdown on the screen, so 3 s is the figure
        // behind the waits below.
        f.viewTime = {3, 3};
        // The simulated viewer would always close early; the person decides instead.
        f.watchToEnd = 0;
        f.closeEarly = 1;
        for (const char* format : {"interstitial", "rewarded", "rewarded_interstitial"})
            n.formats[format] = f;
        n.initDelay = 0.1;
        for (const char* network : {"admob", "audience", "unityads"}) adsim::SimProfiles::Set(network, n);
        adsim::TestAdScreen::Install();
    }
    ~TestAdScreenTest() override { adsim::TestAdScreen::Uninstall(); }

    adsim::TestAdScreen* Screen() { return adsim::TestAdScreen::Find(); }
    void TapClose() {
        // The button's centre is read at each tap, so the tap follows the layout of the moment.
        engine::Vector2 at =
            static_cast<engine::RectTransform*>(Screen()->closeButton()->transform)->worldRect().center();
        pointer.Tap(at);
        // Gives the scripted tap frames in which to be played and handled.
        RunFrames(3);
    }

    // The callbacks hold the vector by reference, so it must outlive the ad; callers declare it
    // first.
    std::shared_ptr<admob::RewardedAd> LoadedRewarded(std::vector<std::string>& events) {
        auto ad = admob::RewardedAd::Create("ca-app-pub-test/rewarded");
        ad->OnUserEarnedReward = [&events](const admob::Reward&) { events.push_back("reward"); };
        ad->OnAdClosed = [&events] { events.push_back("closed"); };
        ad->LoadAd({});
        // Covers the 0.1 s initialisation and the 0.1 s load.
        RunSeconds(0.3);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }

    engine::ScriptedPointer pointer;
};

TEST_F(TestAdScreenTest, RewardedAdClosedBeforeTheCountdownEndsGrantsNothing) {
    std::vector<std::string> events;
    auto ad = LoadedRewarded(events);
    ad->Show();
    RunSeconds(1);
    ASSERT_NE(Screen(), nullptr);
    ASSERT_TRUE(Screen()->showing());
    EXPECT_EQ(Screen()->ad().network, "AdMob");
    EXPECT_EQ(Screen()->ad().format, "rewarded");
    EXPECT_EQ(Screen()->ad().placement, "ca-app-pub-test/rewarded");
    EXPECT_NEAR(Screen()->remaining(), 2.0, 0.05);
    // However long the simulation would have shown it, the ad stays until the person closes it.
    RunSeconds(0.5);
    EXPECT_TRUE(events.empty());
    TapClose();
    RunSeconds(0.2);
    // About half of the countdown was still to run at the tap, so the close arrives without a
    // reward.
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(Screen()->showing());
}

TEST_F(TestAdScreenTest, RewardedAdWatchedToTheEndRewardsThenCloses) {
    std::vector<std::string> events;
    auto ad = LoadedRewarded(events);
    ad->Show();
    // The countdown runs on real time: a paused game does not hold it.
    engine::Time::SetTimeScale(0.f);
    RunSeconds(3.2);
    EXPECT_EQ(Screen()->remaining(), 0.0);
    EXPECT_TRUE(events.empty()) << "nothing until the person closes the ad";
    TapClose();
    RunSeconds(0.2);
    // Both events go into one list, so their order is checked too: the reward has to come before
    // the close.
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
}

TEST_F(TestAdScreenTest, TheGameIsPausedBeneathAnAdOnScreenAndGoesOnOnceItIsClosed) {
    // Plays the part of game code: its counter moves only in frames in which the world updates its
    // behaviours.
    struct Game : engine::Behaviour {
        int updates = 0;

    protected:
        void Update() override { ++updates; }
    };
    auto* game = engine::GameObject::Create("game")->AddComponent<Game>();
    std::vector<std::string> events;
    auto ad = LoadedRewarded(events);
    ad->Show();
    RunFrames(2);
    ASSERT_TRUE(Screen()->showing());
    EXPECT_TRUE(world().applicationPaused());
    // Taken once the ad is up and the pause holds; a snapshot from before that would differ from
    // the later values for a good reason.
    const int updates = game->updates;
    const double time = world().time().time;
    RunSeconds(3.2);
    EXPECT_EQ(game->updates, updates);
    EXPECT_EQ(world().time().time, time);
    EXPECT_EQ(Screen()->remaining(), 0.0) << "the ad's own countdown runs on";
    TapClose();
    EXPECT_FALSE(world().applicationPaused());
    // TapClose() runs three frames itself, so updates after the close have already been counted
    // here.
    EXPECT_GT(game->updates, updates);
    RunSeconds(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
}

TEST_F(TestAdScreenTest, EveryNetworkShowsItsAdsOnTheScreenAndAnAdWaitsForTheOneBefore) {
    std::vector<std::string> events;
    auto interstitial = audience::InterstitialAd::Create("fan-placement");
    interstitial->Register(engine::GameObject::Create("owner"));
    interstitial->InterstitialAdDidClose = [&] { events.push_back("fan closed"); };
    interstitial->LoadAd();
    // A local class cannot capture the test's variables, so the event list reaches it through a
    // pointer that is set before registration.
    struct Listener : unityads::IUnityAdsListener {
        std::vector<std::string>* events;
        void OnUnityAdsReady(const std::string&) override {}
        void OnUnityAdsDidError(const std::string&) override {}
        void OnUnityAdsDidStart(const std::string&) override {}
        void OnUnityAdsDidFinish(const std::string& id, unityads::ShowResult r) override {
            events->push_back(id + " " + std::string(unityads::ShowResultName(r)));
        }
    } listener;
    listener.events = &events;
    unityads::Advertisement::Initialize("game");
    unityads::Advertisement::AddListener(&listener);
    unityads::Advertisement::Load("rewardedVideo");
    // Both ads are loaded before either is shown, so the order on screen depends on the show calls
    // alone.
    RunSeconds(0.5);
    ASSERT_TRUE(interstitial->Show());
    // Asked for while the interstitial is up; it has to wait, and the screen must still name the
    // first network two frames later.
    unityads::Advertisement::Show("rewardedVideo");
    RunFrames(2);
    EXPECT_EQ(Screen()->ad().network, "Audience Network");
    EXPECT_EQ(Screen()->ad().format, "interstitial");
    TapClose();
    RunSeconds(0.2);
    // The second ad comes up once the first is closed, with its whole countdown.
    EXPECT_EQ(events, (std::vector<std::string>{"fan closed"}));
    ASSERT_TRUE(Screen()->showing());
    EXPECT_EQ(Screen()->ad().network, "Unity Ads");
    EXPECT_EQ(Screen()->ad().placement, "rewardedVideo");
    EXPECT_TRUE(Screen()->ad().rewarded);
    // Together with the 0.2 s above this passes the 3 s countdown, so the tap reports a finished
    // view.
    RunSeconds(3.1);
    TapClose();
    RunSeconds(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"fan closed", "rewardedVideo Finished"}));
    // The listener is a local registered by pointer, so it must be removed before the function
    // returns.
    unityads::Advertisement::RemoveListener(&listener);
}

TEST_F(TestAdScreenTest, WithoutTheScreenTheSimulatedViewerDecides) {
    adsim::TestAdScreen::Uninstall();
    std::vector<std::string> events;
    auto ad = LoadedRewarded(events);
    ad->Show();
    // Longer than the full 3 s view, so a reward would have shown up by now if one were coming.
    RunSeconds(3.5);
    // The profile's viewer closes every ad half way through.
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(Screen()->showing());
}

}  // namespace

namespace {

TEST_F(TestAdScreenTest, BannersOnScreenAreStripsOfTheirReportedSize) {
    engine::DeviceProfile d = engine::DeviceProfile::Current();
    d.scale = 2.f;
    engine::DeviceProfile::SetCurrent(d);
    adsim::NetworkProfile n = adsim::SimProfiles::Network("admob");
    // The fixture sets no banner format. Indexing adds one if it is missing, and only its load
    // time is changed.
    n.formats["banner"].loadTime = {0.1, 0.1};
    adsim::SimProfiles::Set("admob", n);
    auto banner = admob::BannerView::Create("ca-app-pub-test/banner", admob::AdSize::Banner(),
                                            admob::AdPosition::Bottom);
    banner->LoadAd({});
    // Two frames are well short of the 0.1 s load.
    RunFrames(2);
    EXPECT_TRUE(Screen()->banners().empty()) << "nothing on screen before an ad is delivered";
    RunSeconds(0.3);
    ASSERT_EQ(Screen()->banners().size(), 1u);
    const adsim::BannerStrip& strip = Screen()->banners()[0];
    EXPECT_EQ(strip.network, "AdMob");
    EXPECT_EQ(strip.height, 100.f);  // 50 points at two pixels a point
    // The strip sits on the bottom edge at that size in screen pixels.
    RunFrames(1);
    auto* image = adsim::TestAdScreen::Find()->gameObject->GetComponentInChildren<engine::Image>();
    ASSERT_NE(image, nullptr);
    engine::Rect r = static_cast<engine::RectTransform*>(image->transform)->worldRect();
    EXPECT_NEAR(r.y, 0.f, 0.01f);
    EXPECT_NEAR(r.height, 100.f, 0.01f);
    // 320 points at two pixels a point.
    EXPECT_NEAR(r.width, 640.f, 0.01f);
    banner->Hide();
    // A frame is run before each look at the strips, so that the change has been taken up.
    RunFrames(1);
    EXPECT_TRUE(Screen()->banners().empty());
    // Shown again first, so that the strip's absence below is due to the release and not to the
    // earlier Hide().
    banner->Show();
    banner.reset();
    RunFrames(1);
    EXPECT_TRUE(Screen()->banners().empty()) << "a released view leaves the screen";
}

}  // namespace
