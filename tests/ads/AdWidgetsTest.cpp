/*
 * Checks three screen parts against simulated ads: the banner widget's request schedule, the
 * banner's frame and the rewarded-video button. Widget tests count request lines in the log around
 * the moment one is due, and call the widget's Callback by hand where the network stays silent.
 * Frame tests compare sizes at given scales, and the button test waits until polling finds a
 * loaded ad. Switches and the device scale are set before the objects under test are made.
 */
#include "ads/BannerAd.h"
#include "ads/UIBanner.h"
#include "ads/VideoButton.h"
#include "engine/ui/RectTransform.h"
#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

class BannerAdTest : public AdsFixture {
protected:
    // A manager whose banner network never answers, so only the widget's own schedule asks.
    Ads* MakeSilentAds() {
        adsim::FormatProfile silent = Sure();
        silent.loadNoAnswer = 1;
        SetFormat("admob", "banner", silent);
        return MakeAds();
    }
    BannerAd* MakeWidget() { return engine::GameObject::Create("BannerAd")->AddComponent<BannerAd>(); }
    // Requests are counted by their log line. If that text changes, the count is 0 and the tests
    // that expect no request pass without proving anything.
    size_t Requests() { return log().Count("[ads]ShowBanner: "); }
};

TEST_F(BannerAdTest, FirstRequestThreeSecondsAfterStart) {
    MakeSilentAds();
    MakeWidget();
    // The two waits enclose the due time of 3 s: nothing at 2.95 s, one request by 3.05 s.
    RunSeconds(2.95);
    EXPECT_EQ(Requests(), 0u);
    RunSeconds(0.1);
    EXPECT_EQ(Requests(), 1u);
}

TEST_F(BannerAdTest, NoRequestWhenAdsAreSwitchedOffAtStart) {
    ServeSwitches({{"show_ad", "0"}});
    MakeSilentAds();
    MakeWidget();
    // Well past the 3 s at which the first request would be due.
    RunSeconds(10);
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(BannerAdTest, FailureReplacesEveryScheduledRequestWithOneASecondLater) {
    MakeSilentAds();
    BannerAd* w = MakeWidget();
    RunSeconds(0.5);
    // Failure reported at 0.5 s moves the next request to 1.5 s: none is seen at 1.45 s, one at
    // 1.55 s.
    w->Callback(false, false, Advertiser::AdMob);
    RunSeconds(0.95);
    EXPECT_EQ(Requests(), 0u);
    RunSeconds(0.1);
    EXPECT_EQ(Requests(), 1u);
    RunSeconds(5);  // the request of 3 s after start was cancelled
    EXPECT_EQ(Requests(), 1u);
}

TEST_F(BannerAdTest, WaterfallFailureRetriesEverySecond) {
    MakeAds([](Ads& a) { a.adDisabled = {Advertiser::AdMob, Advertiser::FBAd, Advertiser::UnityAd}; });
    MakeWidget();
    RunSeconds(3.5);
    EXPECT_EQ(Requests(), 1u);
    RunSeconds(3);
    // The first request falls at 3 s and fails within a few frames, so retries follow at about 4,
    // 5 and 6 s: four in all by 6.5 s.
    EXPECT_EQ(Requests(), 4u);
}

TEST_F(BannerAdTest, RotatingBannerWaitsUntilItMayBeReplaced) {
    MakeSilentAds();
    BannerAd* w = MakeWidget();
    w->SetCanShow(false);
    Ads::CanShowBanner = true;
    // Reports a shown banner by hand, since the silent network never would. The 45 seconds below
    // then pass without a replacement because SetCanShow(false) holds it back.
    w->Callback(true, false, Advertiser::UnityAd);
    const size_t before = Requests();
    RunSeconds(45);
    EXPECT_TRUE(Ads::CanShowBanner);  // not replaced while it may not be
    // Waiting asked for nothing: the only request is the widget's own, 3 s after start.
    EXPECT_EQ(Requests(), before + 1);
    w->SetCanShow(true);
    // The refresh works in two steps, checked apart: the old banner is hidden within about a
    // second of the permission, and the new request follows in the next half second or so.
    RunSeconds(1.05);
    EXPECT_FALSE(Ads::CanShowBanner);  // hidden by the refresh
    const size_t hidden = Requests();
    EXPECT_EQ(hidden, before + 1);
    RunSeconds(0.55);
    EXPECT_EQ(Requests(), hidden + 1);
}

TEST_F(BannerAdTest, ASecondWidgetDestroysItself) {
    MakeSilentAds();
    BannerAd* first = MakeWidget();
    BannerAd* second = MakeWidget();
    EXPECT_EQ(BannerAd::Instance.get(), first);
    EXPECT_TRUE(second->gameObject->IsDestroying());
    // A single request after both start times have passed shows that the second widget left
    // nothing scheduled.
    RunSeconds(3.1);
    EXPECT_EQ(Requests(), 1u);
}

class UIBannerTest : public AdsFixture {
protected:
    UIBanner* MakeFrame() {
        engine::GameObject* canvas = engine::GameObject::Create("BannerCanvas");
        engine::GameObject* frame =
            engine::GameObject::CreateWith<engine::RectTransform>("Banner", canvas->transform);
        UIBanner* ui;
        {
            // The references are filled in within the scope that adds the component, so that it is
            // complete when the scope ends.
            engine::BuildScope scope;
            ui = canvas->AddComponent<UIBanner>();
            ui->BannerCanvas = canvas;
            ui->Banner = frame;
        }
        return ui;
    }
    float FrameHeight(UIBanner* ui) {
        // The cast relies on MakeFrame creating the frame with a RectTransform.
        return static_cast<engine::RectTransform*>(ui->Banner->transform)->sizeDelta.y;
    }
};

TEST_F(UIBannerTest, FrameHeightFollowsBannerHeightMarginsAndScale) {
    struct Case {
        float scale;
        // Worked for 2.625: 35 * 2.625 = 91.875 for the banner plus 20 * 2.625 = 52.5 for the
        // margins gives 144.375. Scale 0 gives the same 35 + 20 = 55 as scale 1.
        float height;
    } cases[] = {{0.f, 55.f}, {1.f, 55.f}, {2.625f, 35 * 2.625f + 2.625f * 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        engine::World fresh;
        auto d = engine::DeviceProfile::Current();
        d.scale = c.scale;
        engine::DeviceProfile::SetCurrent(d);
        UIBanner* ui = MakeFrame();
        engine::World::Current().RunFrames(3);
        EXPECT_FLOAT_EQ(FrameHeight(ui), c.height);
        EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(ui->Banner->transform)->anchoredPosition.y,
                        c.height / 2);
    }
}

TEST_F(UIBannerTest, ZeroScaleUsesTheBannerHeightPlusTheMargins) {
    auto d = engine::DeviceProfile::Current();
    d.scale = 0.f;
    engine::DeviceProfile::SetCurrent(d);
    UIBanner* ui = MakeFrame();
    Ads::BannerHeight = 70;
    // The height changed after the frame was made, so the size is recomputed by hand: 70 + 20 =
    // 90, with no scaling at 0.
    ui->UpdateSize();
    EXPECT_FLOAT_EQ(FrameHeight(ui), 90.f);
}

TEST_F(UIBannerTest, LoadedAdMobBannerShowsTheFrameWhenTheSwitchSaysSo) {
    ServeSwitches({{"banner", "1"}});
    UIBanner* ui = MakeFrame();
    // Starts from a hidden frame, so that the active state checked at the end can only come from
    // the loaded banner.
    ui->Hide();
    Ads* ads = MakeAds();
    Outcome o;
    ads->ShowBanner(Record(o));
    RunSeconds(1);
    EXPECT_TRUE(o.succ);
    EXPECT_TRUE(ui->Banner->activeSelf());
}

TEST_F(UIBannerTest, ASecondFrameDestroysItsCanvas) {
    UIBanner* first = MakeFrame();
    UIBanner* second = MakeFrame();
    EXPECT_EQ(UIBanner::Instance.get(), first);
    // The whole canvas goes, not just the component, so no empty frame stays on screen.
    EXPECT_TRUE(second->BannerCanvas->IsDestroying());
}

class VideoButtonTest : public AdsFixture {
protected:
    VideoButton* MakeButton(AdPlacement p) {
        engine::GameObject* go = engine::GameObject::Create("VideoButton");
        engine::GameObject* shine = engine::GameObject::Create("Shine", go->transform);
        engine::GameObject* loading = engine::GameObject::Create("Loading", go->transform);
        // Loading starts off and Shine on, the reverse of the not-ready state, so the first checks
        // of the test prove that the start really set both.
        loading->SetActive(false);
        engine::GameObject* num = engine::GameObject::Create("Num", go->transform);
        VideoButton* v;
        {
            engine::BuildScope scope;
            v = go->AddComponent<VideoButton>();
            v->Placement = p;
            v->Button = go->AddComponent<engine::Button>();
            v->Shine = shine;
            v->Loading = loading;
            v->NumText = num->AddComponent<engine::Text>();
        }
        return v;
    }
};

TEST_F(VideoButtonTest, ForcedStartSetsTheStateObjectsAndReadinessIsPolled) {
    MakeAds();
    VideoButton* retry = MakeButton(AdPlacement::Retry);
    VideoButton* coin = MakeButton(AdPlacement::Coin);
    RunFrames(1);
    // Not ready yet: the forced start shows the loading state although the flag already matched.
    EXPECT_FALSE(retry->IsEnable());
    EXPECT_FALSE(retry->Shine->activeSelf());
    EXPECT_TRUE(retry->Loading->activeSelf());
    EXPECT_FALSE(retry->Button->interactable);
    // Leaves time for the rewarded video to load and for the button's polling to notice it;
    // nothing tells the button directly here.
    RunSeconds(4);
    EXPECT_TRUE(retry->IsEnable());
    EXPECT_TRUE(retry->Shine->activeSelf());
    EXPECT_FALSE(retry->Loading->activeSelf());
    EXPECT_TRUE(retry->Button->interactable);
    // A placement without its own waterfall never becomes ready.
    EXPECT_FALSE(coin->IsEnable());
    // SetNum adds the plus sign itself, so callers pass the bare number.
    retry->SetNum(30);
    EXPECT_EQ(retry->NumText->text, "+30");
}

}  // namespace
