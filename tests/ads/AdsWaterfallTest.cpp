/*
 * Checks how an order string such as "a1,f2,u" turns into a list of ad slots, and how the banner,
 * interstitial and rewarded lists built that way are kept, replaced or borrowed. A test makes a
 * manager through the fixture, at times with remote order strings, calls a sort or show method and
 * compares the list's text form, which joins a network name and a zero-based unit. The static
 * bidding switches are set before the manager is made. Banner lists are refilled in place, while
 * rewarded lists are swapped for new objects.
 */
#include "ads/AdsRemoteConfig.h"
#include "tests/ads/AdsFixture.h"

using namespace ads_test;

namespace {

class AdsWaterfallTest : public AdsFixture {};

struct ParseCase {
    const char* order;
    bool allEnabled;
    const char* slots;
};

TEST_F(AdsWaterfallTest, OrderStringTokens) {
    // A letter in either case picks the network and the number counts from one, so U3 gives
    // UnityAd_2. A missing, zero, negative, too large or non-numeric number falls back to unit 0.
    // A space or plus sign before the digits is accepted, but a token that starts with a space is
    // dropped, like an empty one or an unknown letter.
    const ParseCase cases[] = {
        {"a1,a2,f1,f2,u", true, "AdMob_0,AdMob_1,FBAd_0,FBAd_1,UnityAd_0"},
        {"A2,U3,F1", true, "AdMob_1,UnityAd_2,FBAd_0"},
        {"u,u1,f0", true, "UnityAd_0,UnityAd_0,FBAd_0"},
        {"a,a0,a-5,a99999999999,ax", true, "AdMob_0,AdMob_0,AdMob_0,AdMob_0,AdMob_0"},
        {"a 2,a+3", true, "AdMob_1,AdMob_2"},
        {",,x9, a1", true, ""},
        {"", true, ""},
        {"a1,f1,u,a2", false, "AdMob_0,AdMob_1"},  // disabled networks are skipped silently
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        engine::World fresh;  // each case gets its own manager
        // The empty std::function gives both arms of the conditional one type and applies no
        // set-up, which leaves AdMob as the network whose tokens are kept.
        Ads* ads = MakeAds(c.allEnabled ? EnableAll : std::function<void(Ads&)>{});
        ads->ParseCfg(c.order);
        EXPECT_EQ(ListText(ads->ParsedSlots()), c.slots);
    }
}

TEST_F(AdsWaterfallTest, BiddingKeepsTheFirstAdMobSlotAtUnitZero) {
    Ads* ads = MakeWithRemote({{"ad_inter", R"({"default": "a2,a1,f1,f2,u"})"}}, EnableAll);
    ads->SortInterstitial();
    // The two AdMob tokens collapse into one slot, and it takes unit 0 although a2 came first.
    // Sorting leaves FBAd_1 alone; only the show below turns it into FBAd_0.
    EXPECT_EQ(ListText(ads->InterstitialAds()), "AdMob_0,FBAd_0,FBAd_1,UnityAd_0");
    // A show then asks every network for its first unit.
    Outcome o;
    ads->ShowInterstitial(Record(o));
    EXPECT_EQ(ListText(ads->InterstitialAds()), "AdMob_0,FBAd_0,FBAd_0,UnityAd_0");
}

TEST_F(AdsWaterfallTest, WithoutBiddingEverySlotKeepsItsUnit) {
    Ads::InterBidding = false;
    Ads* ads = MakeWithRemote({{"ad_inter", R"({"default": "a2,a1,f2"})"}}, EnableAll);
    ads->SortInterstitial();
    // a2, a1 and f2 map to units 1, 0 and 1, and both AdMob slots survive in the order given.
    EXPECT_EQ(ListText(ads->InterstitialAds()), "AdMob_1,AdMob_0,FBAd_1");
}

TEST_F(AdsWaterfallTest, DefaultSettingsGiveASingleAdMobInterstitialSlot) {
    Ads* ads = MakeAds();
    ads->SortInterstitial();
    EXPECT_EQ(ListText(ads->InterstitialAds()), "AdMob_0");
    // The collapse to one AdMob slot does not touch banners. The f and u tokens are missing
    // because those networks are disabled here.
    EXPECT_EQ(ListText(ads->BannerAds()), "AdMob_1,AdMob_0");  // US: "a2,a1,f1,f2,u"
}

TEST_F(AdsWaterfallTest, BannerOrderOfOnlyInvalidTokensYieldsNoSlotAndTheRequestFails) {
    Ads* ads = MakeWithRemote({{"ad_banner", R"({"default": ",,x9, a1"})"}});
    Outcome o;
    ads->ShowBanner(Record(o));
    // Unlike a blank order, this one is accepted and leaves the list empty; the request must still
    // be answered, once.
    EXPECT_TRUE(ads->BannerAds().empty());
    RunFrames(3);
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.succ);
}

TEST_F(AdsWaterfallTest, SameOrderKeepsTheListAndANewOrderReplacesIt) {
    Ads* ads = MakeAds(EnableAll);
    // The address is kept to show that a pointer to the banner list stays valid across a re-sort.
    const AdList* before = &ads->BannerAds();
    const std::string first = ListText(ads->BannerAds());
    ads->SortBanner();
    EXPECT_EQ(ListText(ads->BannerAds()), first);
    // A different country gives a different order string: the same list object is refilled.
    auto br = engine::DeviceProfile::Current();
    br.region = "BR";
    engine::DeviceProfile::SetCurrent(br);
    ads->SortBanner();
    EXPECT_EQ(&ads->BannerAds(), before);
    EXPECT_EQ(ListText(ads->BannerAds()), "AdMob_0,AdMob_1,FBAd_0,FBAd_1,UnityAd_0");
}

TEST_F(AdsWaterfallTest, BlankRemoteOrderKeepsThePreviousWaterfall) {
    Ads* ads = MakeWithRemote({{"ad_banner", R"({"default": "  "})"}});
    EXPECT_EQ(ListText(ads->BannerAds()), "AdMob_1,AdMob_0");
    ads->SortBanner();
    // The expected text ends in three spaces, one after the colon and two from the remote value,
    // which shows that the blank order did reach the sort.
    EXPECT_TRUE(log().Contains("[ads]SortBanner:   "));
    EXPECT_EQ(ListText(ads->BannerAds()), "AdMob_1,AdMob_0");
}

TEST_F(AdsWaterfallTest, RewardedPlacementsWithoutTheirOwnListBorrowTheFirst) {
    Ads* ads = MakeAds();
    ASSERT_EQ(ads->RewardedVideoAds().size(), 1u);
    RunSeconds(6);  // the AdMob start-up loads the Retry units
    EXPECT_TRUE(ads->IsRewardedVideoReady(AdPlacement::Retry));
    // A placement can report not ready and still be given a show through the borrowed list, as the
    // next lines do.
    EXPECT_FALSE(ads->IsRewardedVideoReady(AdPlacement::Coin));
    Outcome o;
    ads->ShowRewardedVideo(Record(o), AdPlacement::Coin);
    EXPECT_TRUE(log().Contains("[ads]ShowRewardedVideo<Coin>: AdMob_0"));
    ASSERT_EQ(ads->TasksInFlight().size(), 1u);
    EXPECT_EQ(ads->TasksInFlight()[0]->Placement, AdPlacement::Coin);
}

TEST_F(AdsWaterfallTest, BorrowedRewardedListIsThatOfTheFirstPlacementAdded) {
    // Coin is listed before Retry although its value is higher: shows of other placements borrow
    // Coin's list.
    Ads* ads = MakeWithRemote({{"ad_mcoin", R"({"default": "u"})"}, {"ad_retry", R"({"default": "f1"})"}},
                              [](Ads& a) {
                                  // With UnityAd disabled the u token would be dropped, and Coin's
                                  // list could not be told from its result.
                                  EnableAll(a);
                                  a.rewardedVideoPlacements = {AdPlacement::Coin, AdPlacement::Retry};
                              });
    Outcome o;
    ads->ShowRewardedVideo(Record(o), AdPlacement::SkipReward);
    EXPECT_TRUE(log().Contains("[ads]ShowRewardedVideo<SkipReward>: UnityAd_0"));
    EXPECT_FALSE(ads->IsRewardedVideoReady(AdPlacement::SkipReward));
}

TEST_F(AdsWaterfallTest, RewardedShowWithoutAnyRewardedListFailsTwoFramesLater) {
    Ads* ads = MakeAds([](Ads& a) { a.rewardedVideoPlacements.clear(); });
    Outcome o;
    const uint64_t start = Frame();
    ads->ShowRewardedVideo(Record(o), AdPlacement::Retry);
    EXPECT_TRUE(log().Contains("[ads]ShowRewardedVideo<Retry>: "));
    RunFrames(5);
    ASSERT_EQ(o.calls, 1);
    // The failure comes through a later frame and not inside the call, so a caller never sees its
    // callback run before the show method returns.
    EXPECT_EQ(o.frame, start + 2);
    EXPECT_FALSE(o.succ);
    EXPECT_FALSE(o.rewarded);
}

TEST_F(AdsWaterfallTest, RewardedReSortGivesANewListAndLeavesAWalkingTaskOnItsOwn) {
    Ads::RewardBidding = false;
    Ads* ads = MakeWithRemote({}, EnableAll);
    EXPECT_EQ(ListText(*ads->RewardedVideoAds().at(AdPlacement::Retry)),
              "FBAd_1,UnityAd_0,FBAd_0,AdMob_0,AdMob_1");
    // A pointer of its own, to tell later whether the map still holds this object or a new one.
    const AdListPtr walked = ads->RewardedVideoAds().at(AdPlacement::Retry);
    Outcome o;
    ads->ShowRewardedVideo(Record(o), AdPlacement::Retry);
    ASSERT_EQ(ads->TasksInFlight().size(), 1u);
    // The same string again keeps the list object; a new one replaces it with a new object.
    ads->SortRewardedVideo();
    EXPECT_EQ(ads->RewardedVideoAds().at(AdPlacement::Retry), walked);
    auto br = engine::DeviceProfile::Current();
    br.region = "BR";
    engine::DeviceProfile::SetCurrent(br);
    ads->SortRewardedVideo();
    EXPECT_NE(ads->RewardedVideoAds().at(AdPlacement::Retry), walked);
    EXPECT_EQ(ListText(*ads->RewardedVideoAds().at(AdPlacement::Retry)),
              "FBAd_1,UnityAd_0,FBAd_0,AdMob_0,AdMob_1,AdMob_2,FBAd_2");
    // The task keeps its position as an index into the list it started with, so refilling that
    // list in place would change the slots under it.
    EXPECT_EQ(ads->TasksInFlight()[0]->AdList, walked);
    EXPECT_EQ(ListText(*walked), "FBAd_1,UnityAd_0,FBAd_0,AdMob_0,AdMob_1");
}

TEST_F(AdsWaterfallTest, ASecondManagerDestroysItselfAndCreatesNoAdapters) {
    Ads* first = MakeAds();
    Ads* second = MakeAds();
    EXPECT_EQ(Ads::Instance.get(), first);
    // The second manager is only marked for destruction at this point, so its pointer may still be
    // read.
    EXPECT_TRUE(second->gameObject->IsDestroying());
    EXPECT_TRUE(second->Adapters().empty());
    EXPECT_EQ(first->Adapters().size(), 1u);
}

}  // namespace
