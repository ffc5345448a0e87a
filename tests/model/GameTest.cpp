/*
 * Checks the game's registry of modules and the user profile it hands out, over a preference store
 * that outlives a simulated restart. The tests fetch the profile through the registry, change
 * either it or the store beneath it, and compare the two sides. Relaunch() separates one run of
 * the program from the next, so the profile is fetched anew after it. Several tests call Init() on
 * a profile the registry has already returned, because a repeated initialisation must read the
 * store again without losing anything.
 */
#include "model/Game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "foundation/Singleton.h"
#include "model/AttrName.h"
#include "tests/support/WorldFixture.h"

namespace {

class GameTest : public testing_support::WorldFixture {
protected:
};

struct StoredDefault {
    const char* key;
    // The alternative held selects the getter the loop uses, so the type of a row's literal
    // matters: 0 checks an integer key, std::string() a text key.
    std::variant<int32_t, std::string> value;
};

TEST_F(GameTest, FreshProfileStoresEveryKeyWithItsDefault) {
    User& user = GGame::Game::User();
    user.Init();  // the flow controller's second run at start-up

    const std::vector<StoredDefault> table = {
        {"Keys", 0},
        {"Coins", 0},
        {"Points", 0},
        {"SkinRewardToPlayed", -1},
        {"ChestSkinPassed", 100},
        {"UserName", std::string()},
        {"PlayCount", 0},
        {"NoAds", 0},
        {"IsNeedTutorials", 1},
        {"VibratorEnable", 1},
        {"SoundEnable", 1},
        {"Score", 0},
        {"BestScore", 0},
        {"LastSkinRewardLevel", 0},
        {"LevelPlayNew", 0},
        {"LevelFailNew", 0},
        {"LevelRetryNew", 0},
        {"CarSkin", 0},
        {"LevelFirstShowRevive", 0},
        {"LevelNum", 1},
    };
    for (const StoredDefault& row : table) {
        SCOPED_TRACE(row.key);
        ASSERT_TRUE(prefs().HasKey(row.key));
        // The fallbacks 12345 and "missing" equal no default in the table, so a getter that fell
        // back would fail instead of passing for the default.
        if (const int32_t* i = std::get_if<int32_t>(&row.value))
            EXPECT_EQ(prefs().GetInt(row.key, 12345), *i);
        else
            EXPECT_EQ(prefs().GetString(row.key, "missing"), std::get<std::string>(row.value));
    }
    EXPECT_EQ(user.LevelNum(), 1);
    EXPECT_EQ(user.CurrentPlayCount, 0);
    EXPECT_TRUE(user.SoundEnable.Value());
    EXPECT_FALSE(user.IsNoAds.Value());
    // The skin registry's holders are made but not initialised: nothing is stored under their keys.
    GGame::Game::SkinManager();
    for (const char* key : {AttrName::CurrentSkinId, AttrName::UnlockedSkin, "CurrentParking"})
        EXPECT_FALSE(prefs().HasKey(key)) << key;
}

TEST_F(GameTest, LevelNumAndCarSkinSurviveARestartOverTheSameStore) {
    GGame::Game::User().SetLevelNum(37);
    GGame::Game::User().CarSkin.SetValue(7);
    EXPECT_EQ(prefs().GetInt("LevelNum"), 37);

    Relaunch();  // a new run of the program
    User& user = GGame::Game::User();
    // Must read back 37 and 7 rather than write the defaults 1 and 0 over them.
    user.Init();
    EXPECT_EQ(user.LevelNum(), 37);
    EXPECT_EQ(prefs().GetInt("LevelNum"), 37);
    EXPECT_EQ(user.CarSkin.Value(), 7);
    EXPECT_EQ(prefs().GetInt("CarSkin"), 7);
}

TEST_F(GameTest, StoredValuesSurviveARestartAndAreWrittenBack) {
    prefs().SetInt("Coins", 250);
    // A switch is stored as 0 or 1; any other non-zero number reads as on, and 7 is expected to be
    // written back as 1.
    prefs().SetInt("SoundEnable", 7);
    prefs().SetString("UserName", "pilot");
    User& user = GGame::Game::User();
    EXPECT_EQ(user.Coins.Value(), 250);
    EXPECT_TRUE(user.SoundEnable.Value());
    EXPECT_EQ(prefs().GetInt("SoundEnable"), 1);
    EXPECT_EQ(user.Name.Value(), "pilot");
}

TEST_F(GameTest, RegistryReturnsTheSameModulesWithoutInitialisingAgain) {
    User& first = GGame::Game::User();
    int notified = 0;
    // Added after the first fetch, so a count above zero would mean that the second fetch
    // initialised the profile again.
    first.Coins.onChanged.Add([&](int32_t) { ++notified; });
    User& second = GGame::Game::User();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(&GGame::Game::SkinManager(), &GGame::Game::SkinManager());
    EXPECT_EQ(&GGame::Game::LevelManager(), &GGame::Game::LevelManager());
    EXPECT_EQ(&GGame::Game::EventManager(), &GGame::Game::EventManager());
}

TEST_F(GameTest, RefillingTheSingletonHolderLeavesTheRegistrysProfileAlive) {
    User& user = GGame::Game::User();
    // A listener that owns a token: the token expires only when the profile is destroyed.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> alive = token;
    user.Coins.onChanged.Add([token](int32_t) {});
    // From here the listener's captured copy is the sole owner, so the weak pointer expires
    // exactly when the listener is destroyed.
    token.reset();

    GGame::Singleton<User>::Create();
    EXPECT_FALSE(alive.expired());
    EXPECT_EQ(&GGame::Game::User(), &user);
    GGame::Singleton<User>::Destroy();
    EXPECT_FALSE(alive.expired());
}

TEST_F(GameTest, InitTwiceRereadsTheStoreAndNotifiesTheListenersOfThatTime) {
    User& user = GGame::Game::User();
    std::vector<int32_t> seen;
    user.Coins.onChanged.Add([&](int32_t v) { seen.push_back(v); });
    prefs().SetInt("Coins", 40);  // changed behind the profile's back
    prefs().SetInt("LevelNum", 5);
    user.Init();
    user.Init();
    // Listeners are told on each Init(), not just on a change: the second one reads the same 40
    // and still notifies.
    EXPECT_EQ(seen, (std::vector<int32_t>{40, 40}));
    EXPECT_EQ(user.Coins.Value(), 40);
    EXPECT_EQ(user.LevelNum(), 5);
}

TEST_F(GameTest, AllModulesAreNeverInitedWhileNothingSetsTheAdsFlag) {
    EXPECT_FALSE(GGame::Game::IsAllModuleInited());
    GGame::Game::IsAnalysisInited = true;
    EXPECT_FALSE(GGame::Game::IsAllModuleInited());
    GGame::Game::IsAdsInited = true;
    EXPECT_TRUE(GGame::Game::IsAllModuleInited());
}

}  // namespace
