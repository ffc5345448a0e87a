// A game in play and the level checker in one process, each in its own world: neither sees the
// other's objects, instances or profile, and the game plays on between the checker's steps.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/LevelCheck.h"
#include "tests/game/GameFixture.h"

using namespace testing_support;

namespace {

class TwoWorlds : public GameFixture {};

TEST_F(TwoWorlds, TheLevelCheckerRunsBesideAGameInPlayAndNeitherSeesTheOther) {
    PlayLevel(3);
    GamePlay* game = gp();
    ::Level* played = level();
    engine::Ref<PlayerContral> figureInPlay = figure();
    User* player = &GGame::Game::User();
    const int32_t levelNum = player->LevelNum();
    const LevelFile file = File();
    const uint64_t framesBefore = world().time().frameCount;
    const size_t gameEvents = sdk::analytics::Analytics::Events().size();
    ASSERT_GT(gameEvents, 0u) << "the game's session has begun";

    LevelReport report;
    {
        engine::World check;
        EXPECT_EQ(GamePlay::Instance.get(), nullptr) << "the game's flow seen from the checker";
        EXPECT_EQ(UIManager::Instance.get(), nullptr);
        EXPECT_FALSE(figureInPlay) << "an object of the game reached from the checker";
        EXPECT_NE(&GGame::Game::User(), player) << "the checker's run has a profile of its own";
        EXPECT_TRUE(sdk::analytics::Analytics::Events().empty()) << "the game's events seen from the checker";
        EXPECT_FALSE(sdk::analytics::Analytics::IsInitialized());
        EXPECT_FALSE(GGame::Game::IsAnalysisInited) << "the game's start-up flag seen from the checker";
        LevelChecker checker;
        ASSERT_TRUE(checker.valid());
        // The game's frames run in the game's world while the checker's world is current.
        RunFrames(30);
        EXPECT_EQ(&engine::World::Current(), &check);
        report = checker.Check(file, "in play");
        EXPECT_EQ(engine::World::Current().FindObjectOfType<GamePlay>(true), nullptr);
    }
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    EXPECT_EQ(report.walls, static_cast<int>(file.walls.size()));

    // Back in the game: the same flow, level, figure and profile, and the frames it ran meanwhile.
    EXPECT_EQ(gp(), game);
    EXPECT_EQ(level(), played);
    EXPECT_EQ(figureInPlay.get(), figure());
    EXPECT_EQ(&GGame::Game::User(), player);
    EXPECT_EQ(player->LevelNum(), levelNum);
    EXPECT_EQ(world().time().frameCount, framesBefore + 30);
    EXPECT_GE(sdk::analytics::Analytics::Events().size(), gameEvents);
    EXPECT_TRUE(sdk::analytics::Analytics::IsInitialized());
    Step(10);
    EXPECT_EQ(gp()->GameState, GameState::Gaming);
}

}  // namespace
