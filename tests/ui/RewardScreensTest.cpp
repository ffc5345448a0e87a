// The reward scenes loaded over the main one: the coin reward paid by flying coins (free, then the
// interstitial decision; or three times as much by video), the skin reward that makes the record's
// skin the player's, and where the game offers them. Buttons are tapped as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ads/VideoButton.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shop/ShopCatalogues.h"
#include "tests/support/PrefsRecorder.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/CoinReward.h"
#include "ui/CoinUI.h"
#include "ui/ScreenOffers.h"
#include "ui/ScreenVisits.h"
#include "ui/SkinReward.h"
#include "ui/SuccScreen.h"

using namespace testing_support;

namespace {

// Plays levels through the game fixture, opens the reward scenes over them and checks the coins,
// skin, saved values, ads and events that follow. Control runs from a pass (GameSuccess) or a
// direct Show call to the scene, then through a tap to the success screen or the next run. Tests
// that tap BtnGet first wait for the placement's video, and set the viewer's behaviour before the
// tap. Scenes appear and go over several frames, so checks come after Step or RunUntil. State
// carries over between the rows of a table, so rows reset what they depend on or compare with a
// reading taken earlier.
class RewardScreens : public ScreensFixture {
protected:
    // Set in the constructor, so the flag is already on when a test body starts its first level.
    RewardScreens() { rewardOffers = true; }
    template <class T>
    T* Screen() {
        // Null when no such object exists, which the tests use to tell whether a reward scene is
        // open.
        return engine::FindObjectOfType<T>();
    }
    static int Coins() { return GGame::Game::User().Coins.Value(); }
    // A pass of the level with the success screen up, and the coin reward opened over it as its way on
    // would (at a level that offers none by itself).
    CoinReward* OpenCoinRewardAfterPass() {
        gp()->GameSuccess();
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(SuccScreen::Instance); }, 1.0));
        gp()->ShowCoinReward();
        // The scene needs a few frames before its objects can be found; callers still check the
        // result for null.
        Step(3);
        return Screen<CoinReward>();
    }
    bool SceneLoaded(const char* name) { return engine::SceneManager::GetSceneByName(name) != nullptr; }
};

TEST_F(RewardScreens, TheCoinRewardPaysThreeHundredFreeOrNineHundredByVideoCoinByCoin) {
    struct Case {
        const char* what;
        bool byVideo;
        // Ten coins fly in either case: 10 * 30 = 300 free, 10 * 90 = 900 by video.
        int perCoin;
        bool interstitial;
    };
    const Case cases[] = {
        {"free", false, 30, true},
        {"by video", true, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLevel(6);
        WaitForVideo(AdPlacement::Coin);
        // Past the interstitial rule's spacing, so the free reward's decision shows one.
        StepSeconds(16.0);
        // Kept to tell the next run from this one: RunUntilNewRun waits for a different level
        // instance.
        const ::Level* played = level();
        CoinReward* screen = OpenCoinRewardAfterPass();
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(ui()->gameObject->activeSelf()) << "the main interface is hidden under the scene";
        EXPECT_EQ(screen->LevelText->text, "LEVEL 5");
        EXPECT_EQ(screen->CoinText->text, "+300");
        EXPECT_TRUE(screen->BtnNoThank->activeSelf());
        StepSeconds(1.0);

        // Read after the pass and before the tap, so only the reward's own coins are measured.
        const int start = Coins();
        const uint64_t adsBefore = AdsShown();
        const size_t playAdsBefore = log().Count("Play ads");
        engine::Text* counter = screen->CoinUI->CoinNum.get();
        if (c.byVideo)
            Tap(Find(Find(screen, "Panel")->GetComponent<engine::RectTransform>(), "BtnGet"));
        else
            Tap(screen->BtnNoThank.get());
        // Only the free row is tested here; for the video row the condition is true whatever the
        // mask does.
        EXPECT_TRUE(screen->TouchMask->activeSelf() || c.byVideo) << "the free take blocks a second tap";

        std::vector<int> landed;
        std::vector<std::string> shown;
        // The limit lets an eleventh change be recorded, so a coin too many makes the list differ
        // from the expected ten. The world time bound ends the loop if the coins stop coming.
        while (Screen<CoinReward>() && landed.size() <= 10 && world().time().time < 200.0) {
            Step(1);
            // The counter belongs to the screen, so it must not be read once the step has closed
            // the scene.
            if (!Screen<CoinReward>()) break;
            // Looks for a departure from the total reached so far. With three free coins landed
            // the total is start + 90; a fourth makes it start + 120 and 120 is recorded. Two
            // coins landing in one frame would record 60 first instead of 30 and fail the
            // comparison.
            if (Coins() != start + static_cast<int>(landed.size()) * c.perCoin) {
                landed.push_back(Coins() - start);
                shown.push_back(counter->text);
            }
        }
        std::vector<int> expected;
        std::vector<std::string> expectedText;
        for (int i = 1; i <= 10; ++i) {
            expected.push_back(i * c.perCoin);
            expectedText.push_back(std::to_string(start + i * c.perCoin));
        }
        EXPECT_EQ(landed, expected);
        EXPECT_EQ(shown, expectedText) << "the screen's counter follows each landing";
        ASSERT_TRUE(RunUntilNewRun(played, 10.0));
        EXPECT_EQ(Coins(), start + 10 * c.perCoin);
        // One ad in each row, of a different kind: the interstitial after the free take, or the
        // rewarded video with no interstitial after it.
        EXPECT_EQ(AdsShown() - adsBefore, (c.byVideo ? 1u : 0u) + (c.interstitial ? 1u : 0u));
        EXPECT_EQ(log().Count("Play ads") - playAdsBefore, c.interstitial ? 1u : 0u);
        EXPECT_EQ(EventCount("Complete:mcoin_get:rewardVideo:people"), c.byVideo ? 1 : 0)
            << "the video take only";
        // The free row runs first, so its 0 is read before this test has taken a reward by video.
        EXPECT_EQ(Ads::Instance->LastRewardVideoLevel, c.byVideo ? 6 : 0);
        EXPECT_TRUE(ui()->gameObject->activeSelf());
        Step(2);
        EXPECT_FALSE(SceneLoaded("CoinReward"));
        EXPECT_EQ(gp()->CurrentLevel, 7) << "closing the scene starts the next run";
    }
}

TEST_F(RewardScreens, AVideoThatIsNotWatchedLeavesTheCoinRewardWaitingForTheFreeTake) {
    PlayLevel(2);
    WaitForVideo(AdPlacement::Coin);
    SetViewer("rewarded", Viewer::ClosesEarly);
    CoinReward* screen = OpenCoinRewardAfterPass();
    ASSERT_NE(screen, nullptr);
    const int start = Coins();
    Tap(Find(Find(screen, "Panel")->GetComponent<engine::RectTransform>(), "BtnGet"));
    // The simulated video stays up for 2 s, so its answer is in by now.
    StepSeconds(4.0);
    ASSERT_EQ(Screen<CoinReward>(), screen);
    EXPECT_EQ(Coins(), start);
    EXPECT_TRUE(screen->BtnNoThank->activeInHierarchy());
    Tap(screen->BtnNoThank.get());
    ASSERT_TRUE(RunUntil([&] { return !Screen<CoinReward>(); }, 5.0));
    // Exactly the free amount: the abandoned video added nothing, before or after this take.
    EXPECT_EQ(Coins(), start + 300);
}

TEST_F(RewardScreens, TheSkinRewardGrantsTheRecordsSkinOnceByVideoWhileTheSuccessScreenWaits) {
    enum class Way { Watched, ClosedEarly, NoThanks };
    struct Case {
        const char* what;
        Way way;
        bool granted;
    };
    const Case cases[] = {
        {"watched", Way::Watched, true},
        {"closed early, then no thanks", Way::ClosedEarly, false},
        {"no thanks", Way::NoThanks, false},
    };
    int32_t levelNo = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLevel(levelNo);
        // Undoes the grant of an earlier row, so a skin found at the end was given in this one.
        GGame::Game::User().CarSkin.SetValue(0);
        const int32_t skin = gp()->LevelData.RewardCarSkin;
        // With skin 0 a grant could not be told from the reset value.
        ASSERT_GT(skin, 0);
        WaitForVideo(AdPlacement::CarSkin);
        // Set in every row, since the profile stays in force: the early close of the second row
        // would otherwise last into the third.
        SetViewer("rewarded", c.way == Way::ClosedEarly ? Viewer::ClosesEarly : Viewer::Watches);
        gp()->GameSuccess();
        gp()->ShowSkinReward();
        Step(2);
        SkinReward* screen = Screen<SkinReward>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->SkinId(), skin);
        EXPECT_FALSE(screen->BtnNoThank->activeSelf()) << "a video is ready: no thanks after 2 s";
        StepSeconds(2.0);
        EXPECT_TRUE(screen->BtnNoThank->activeSelf());
        EXPECT_FALSE(SuccScreen::Instance) << "the success screen waits while the reward is open";

        // Events add up over the rows, so the row's own count is the difference.
        const int granted0 = EventCount("Complete:carskin_get:rewardVideo:people");
        if (c.way != Way::NoThanks) {
            Tap(Find(Find(screen, "Panel")->GetComponent<engine::RectTransform>(), "BtnGet"));
            StepSeconds(4.0);
        }
        // Still open after an early close or with no video asked for; no thanks is then the way
        // out. A screen that has already closed is left alone.
        if (Screen<SkinReward>()) Tap(screen->BtnNoThank.get());
        ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(SuccScreen::Instance); }, 2.0));
        EXPECT_EQ(Screen<SkinReward>(), nullptr);
        EXPECT_FALSE(gp()->m_ShowSkinReward);
        EXPECT_EQ(GGame::Game::User().CarSkin.Value(), c.granted ? skin : 0);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CarSkin"), c.granted ? skin : 0) << "saved at once";
        EXPECT_EQ(EventCount("Complete:carskin_get:rewardVideo:people") - granted0, c.granted ? 1 : 0);
        if (c.granted) {
            EXPECT_EQ(Ads::Instance->LastRewardVideoLevel, levelNo);
        }
        levelNo = gp()->CurrentLevel + 1;
    }
}

// The skin is the shop's car of that index; the next catalogue load (opening the shop, the next skin
// reward) restores the profile's car from the catalogue, so the car is owned and current there too.
TEST_F(RewardScreens, ARewardedSkinIsStillTheCarAfterTheCatalogueLoadsAgain) {
    PlayLevel(6);
    GGame::Game::User().CarSkin.SetValue(0);
    const int32_t skin = gp()->LevelData.RewardCarSkin;
    ASSERT_TRUE(ShopCatalogues::Cars()->IsLock(skin)) << "the shipped car is locked to start with";
    WaitForVideo(AdPlacement::CarSkin);
    gp()->GameSuccess();
    gp()->ShowSkinReward();
    Step(2);
    SkinReward* screen = Screen<SkinReward>();
    ASSERT_NE(screen, nullptr);
    // Made just before the tap, so the writes it records start with the grant and not with the
    // pass.
    testing_support::PrefsRecorder recorder(prefs());
    Tap(Find(Find(screen, "Panel")->GetComponent<engine::RectTransform>(), "BtnGet"));
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(SuccScreen::Instance); }, 6.0));
    EXPECT_FALSE(ShopCatalogues::Cars()->IsLock(skin));
    EXPECT_EQ(ShopCatalogues::Cars()->GetCurrent(), skin);
    // The car granted reaches the device: a power cut cannot take it back.
    EXPECT_TRUE(std::any_of(recorder.powerSafeGroups.begin(), recorder.powerSafeGroups.end(),
                            [](const std::set<std::string>& keys) { return keys.count("ShopCars") == 1; }));

    Relaunch();  // read anew from the store, as in the next run
    EXPECT_FALSE(ShopCatalogues::Cars()->IsLock(skin));
    EXPECT_EQ(ShopCatalogues::Cars()->GetCurrent(), skin);
    EXPECT_EQ(GGame::Game::User().CarSkin.Value(), skin);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CarSkin"), skin);
}

TEST_F(RewardScreens, TheSkinRewardOffersNoThanksAtOnceWhenNoVideoIsReady) {
    PlayLevel(3);
    // Straight after the start no network has a video loaded yet.
    ASSERT_FALSE(VideoReady(AdPlacement::CarSkin));
    // Opened directly without a pass, as only the state of the buttons matters here.
    gp()->ShowSkinReward();
    Step(2);
    SkinReward* screen = Screen<SkinReward>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->VideoButton->IsEnable());
    EXPECT_TRUE(screen->BtnNoThank->activeSelf());
}

TEST_F(RewardScreens, TheRewardsAreOfferedAtTheFirstPassOfEveryFewLevels) {
    struct Case {
        int32_t level;
        int32_t carSkin;  // the player's chosen skin at the pass
        bool replay;      // an older level played again
        bool skin, coin;
    };
    // Shipped: the skin reward every 5th level, the coin reward every 4th.
    const Case cases[] = {
        {3, 0, false, false, false}, {4, 0, false, false, true}, {5, 0, false, true, false},
        {5, 5, false, false, false}, {20, 0, false, true, true}, {8, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PlayLevel(c.level);
        // Skins go round in eights: level 5 gives 5 and level 20 gives 19 % 8 + 1 = 4. The second
        // level 5 row therefore has the player already wearing the skin on offer, and expects no
        // skin reward.
        ASSERT_EQ(gp()->LevelData.RewardCarSkin, (c.level - 1) % 8 + 1);
        GGame::Game::User().CarSkin.SetValue(c.carSkin);
        // Puts the player's progress at 11 while level 8 is played, so this is no first pass and
        // the coin reward due at 8 is withheld.
        if (c.replay) GGame::Game::User().SetLevelNum(c.level + 3);
        const ::Level* played = level();
        gp()->GameSuccess();
        Step(2);
        EXPECT_EQ(SceneLoaded("SkinReward"), c.skin);
        if (c.skin) {
            // Longer than the 2 s for which no thanks stays hidden when a video is ready.
            StepSeconds(2.5);
            Tap(Screen<SkinReward>()->BtnNoThank.get());
        }
        ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(SuccScreen::Instance); }, 2.0));
        Step(1);
        Tap(SuccScreen::Instance->BtnNext.get());
        // Ends at whichever comes first, the coin reward or a new level without the success
        // screen, so the rows that expect no coin reward do not have to run out the time.
        ASSERT_TRUE(RunUntil(
            [&] { return SceneLoaded("CoinReward") || (level() != played && !SuccScreen::Instance); }, 20.0));
        EXPECT_EQ(SceneLoaded("CoinReward"), c.coin);
        if (c.coin) {
            Step(2);
            Tap(Screen<CoinReward>()->BtnNoThank.get());
            ASSERT_TRUE(RunUntilNewRun(played, 20.0));
        }
        if (c.replay) GGame::Game::User().SetLevelNum(c.level + 1);
    }
}

TEST_F(RewardScreens, EveryScreenShownIsToldByClassNameWhereverItCameFrom) {
    std::vector<std::string> shown;
    // The name arrives as a view, so it is copied into a string to be compared later.
    const ListenerId id = ScreenVisits::onShown.Add([&](std::string_view name) { shown.emplace_back(name); });
    StartMain();
    // The start step makes a settings screen and destroys it at once: never seen.
    EXPECT_EQ(shown, (std::vector<std::string>{"GameScreen"}));
    shown.clear();
    ui()->ShowPausedScreen();
    Step(2);
    gp()->ShowSkinReward();
    Step(2);
    EXPECT_EQ(shown, (std::vector<std::string>{"PausedScreen", "SkinReward"}))
        << "from the screen manager, and from a scene loaded on top";
    // The listener holds a reference to the local list and must be gone before the list is.
    ScreenVisits::onShown.Remove(id);
}

}  // namespace
