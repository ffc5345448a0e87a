// The profile's counters as an edited store may hold them, values normal play never reaches: each
// reads within its range with one warning, and the game plays on from there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "model/AttrName.h"
#include "tests/game/GameFixture.h"
#include "ui/SuccScreen.h"

namespace {

using testing_support::GameFixture;

class StoredRanges : public GameFixture {};

TEST_F(StoredRanges, ValuesOutsideTheirRangeReadAsTheNearestBoundWithOneWarning) {
    struct Row {
        const char* key;
        int32_t stored;
        int32_t read;
    };
    const Row rows[] = {
        {AttrName::LevelNum, INT32_MAX, User::kMaxLevel},
        {AttrName::LevelNum, -5, 1},
        {AttrName::LevelNum, 0, 1},
        {AttrName::LevelNum, 43, 43},
        {"Coins", -100, 0},
        {"Coins", 2147483600, 2147483600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.stored));
        Relaunch();
        prefs().SetInt(row.key, row.stored);
        engine::LogCapture log;
        User& user = GGame::Game::User();
        user.Init();  // the flow controller's second read at start-up says nothing more
        EXPECT_EQ(row.key == std::string(AttrName::LevelNum) ? user.LevelNum() : user.Coins.Value(),
                  row.read);
        EXPECT_EQ(prefs().GetInt(row.key), row.read);
        EXPECT_EQ(log.Count(std::string("preferences: ") + row.key + " holds "),
                  row.stored == row.read ? 0u : 1u);
    }
}

TEST_F(StoredRanges, CoinsAddedAtTheTopStayAtTheTop) {
    IntAttrValue& coins = GGame::Game::User().Coins;
    coins.SetValue(2147483600);
    coins.Add(1000);
    EXPECT_EQ(coins.Value(), INT32_MAX);
    EXPECT_EQ(prefs().GetInt("Coins"), INT32_MAX);
    coins.Add(-INT32_MAX);
    EXPECT_EQ(coins.Value(), 0);
    coins.Add(-1);
    EXPECT_EQ(coins.Value(), 0);
}

// A level passed from an edited level number leads on to a level in play, never a stalled one.
TEST_F(StoredRanges, APassFromAnEditedLevelNumberPlaysOn) {
    struct Row {
        int32_t stored;
        int32_t played, next;
    };
    for (const Row& row : {Row{INT32_MAX, User::kMaxLevel, User::kMaxLevel}, Row{-5, 1, 2}}) {
        SCOPED_TRACE(row.stored);
        prefs().SetInt(AttrName::LevelNum, row.stored);
        prefs().SetInt("Coins", 2147483600);
        if (gp())
            RelaunchMain();
        else
            StartMain();
        ASSERT_TRUE(gp() && level());
        EXPECT_EQ(gp()->CurrentLevel, row.played);
        gp()->GameSuccess();
        ASSERT_TRUE(RunUntil([] { return SuccScreen::Instance.get() != nullptr; }, 5.0));
        EXPECT_EQ(GGame::Game::User().LevelNum(), row.next);
        Step(2);  // the screen's start has read the run
        ::Level* old = level();
        // 50 gems thrice over: a bonus of 100 paid at the top of the coins as they land.
        SuccScreen::Instance->Gemcount = 150;
        SuccScreen::Instance->counNum = 50;
        SuccScreen::Instance->ClickNextLevel();
        ASSERT_TRUE(
            RunUntil([&] { return level() && level() != old && gp()->GameState == GameState::Gaming; }, 8.0));
        EXPECT_EQ(gp()->CurrentLevel, row.next);
        EXPECT_EQ(GGame::Game::User().Coins.Value(), INT32_MAX);
    }
}

}  // namespace
