// Whole runs of the first level, played through the scripted pointer as a person would.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "game/LevelCheck.h"
#include "game/PlayerShadow.h"
#include "tests/game/GameFixture.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/SuccScreen.h"

using testing_support::GameFixture;

class Playthrough : public GameFixture {};

TEST_F(Playthrough, LevelOneFromTheFirstPressToTheSuccessScreen) {
    StartMain();
    // The poses played below come from this level's file, so a different starting level must stop
    // the test here.
    ASSERT_EQ(gp()->LevelData.Name, "Level_001");
    LevelFile file = File();
    EXPECT_FALSE(gp()->gamestart) << "the walls wait for the first press";
    // The position is compared for exact equality after 30 steps, so even a slow creep before the
    // first press fails.
    const float start = level()->transform->position().z;
    Step(30);
    EXPECT_EQ(level()->transform->position().z, start);

    // Each wall is played with the pose it was cut for; an ASSERT ends the run at the first miss,
    // since later walls could not be reached.
    for (int i = 0; i < WallCount(); ++i)
        ASSERT_TRUE(PlayWall(i, file.walls[static_cast<size_t>(i)].pose)) << "wall " << i + 1;
    EXPECT_EQ(figure()->playerState, PlayerState::Stimulate);
    EXPECT_EQ(level()->multiple, 1);

    const int walls = WallCount();
    for (int k = 0; k < Stimulate::kGlassCount; ++k) {
        // The pose is set only once this glass figure is the current one, because it is judged
        // during its own turn.
        ASSERT_TRUE(RunUntil([&] { return figure()->CurrPlayer.get() == Glass(k); }, 10.0))
            << "glass " << k + 1;
        PoseTo(Glass(k)->num);
        EXPECT_TRUE(Glass(k)->succ) << "glass " << k + 1 << " target " << Glass(k)->num;
        // Waits until the level has moved past this figure: with 6 walls, k = 0 needs idx to reach
        // 7.
        ASSERT_TRUE(RunUntil([&] { return level()->idx > walls + k; }, 10.0)) << "glass " << k + 1;
    }
    // The multiplier is 1 after the walls and rises by one for each of the ten matched glass
    // figures: 1 + 10 = 11.
    EXPECT_EQ(level()->multiple, 11);
    EXPECT_EQ(gp()->GameState, GameState::Gaming) << "the chest opens before the level is won";

    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(SuccScreen::Instance); }, 5.0));
    EXPECT_EQ(gp()->GameState, GameState::Result);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 2);
    EXPECT_TRUE(log().Contains("Pass Level :1"));
    EXPECT_EQ(Played("victory_03"), 1);
    // One sound for each wall and each glass figure: 6 + 10 = 16.
    EXPECT_EQ(Played("perfect_04"), walls + Stimulate::kGlassCount);
}

TEST_F(Playthrough, AWrongPoseLosesAndTheReplayStartsTheSameLevel) {
    StartMain();
    LevelFile file = File();
    // A pose the checker finds blocked by the first wall.
    LevelChecker checker;
    // Poses lie between 0 and 1, so -1 means that no blocked pose has been found yet.
    float wrong = -1.f;
    {
        // A separate copy of the level is built just for the search and destroyed before play goes
        // on, so its walls cannot get in the figure's way.
        engine::GameObject* built = LevelResource::Instantiate(file, nullptr);
        auto solids = WallSolidShapes(built->GetComponent<::Level>()->Props[0]->gameObject);
        // Tries every eighth sample and stops at the first one that touches the wall. The sample
        // index times the step gives the pose: i = 8 is eight steps along the range.
        for (int i = 0; i <= LevelChecker::kSamples && wrong < 0.f; i += 8)
            if (Touches(checker.SampleShapes(i), solids)) wrong = static_cast<float>(i) * LevelChecker::kStep;
        engine::Destroy(built);
    }
    // Still being at -1 would mean that no tried pose is blocked, and the rest of the test would
    // have no wrong pose to play.
    ASSERT_GE(wrong, 0.f);

    engine::GameObject* head = figure()->root->transform->Find("Head")->gameObject;
    // Taken before the hit, as the height from which the fall is measured.
    const float headBefore = head->transform->position().y;
    EXPECT_FALSE(PlayWall(0, wrong));
    EXPECT_EQ(gp()->GameState, GameState::Result);
    EXPECT_EQ(figure()->playerState, PlayerState::Result);
    EXPECT_FALSE(gp()->gamestart);
    EXPECT_FALSE(figure()->anim->enabled()) << "the figure falls";

    // The fall: the parts drop to the ground and come to rest; 1.5 s on they are frozen there.
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 2.0));
    EXPECT_FALSE(ui()->GameScreen->gameObject->activeSelf());
    // Slightly longer than the 1.5 s after which the parts are frozen, so the kinematic check does
    // not fall on the very moment of change.
    StepSeconds(1.6);
    EXPECT_LT(head->transform->position().y, headBefore - 1.f);
    for (auto* rb : figure()->root->GetComponentsInChildren<engine::Rigidbody>())
        EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(Played("defeat_04"), 1);
    // The loss does not raise the level number, which is why the restart below brings back the
    // same level.
    EXPECT_EQ(GGame::Game::User().LevelNum(), 1);

    gp()->Restart();
    Step(3);
    EXPECT_FALSE(FailScreen::Instance) << "entering play empties the popup layer";
    EXPECT_EQ(gp()->GameState, GameState::Gaming);
    EXPECT_EQ(gp()->LevelData.Name, "Level_001");
    EXPECT_EQ(figure()->playerState, PlayerState::Obstacl);
    // The right pose must pass the same wall after the restart, so the fallen figure has to be
    // fully playable again.
    EXPECT_TRUE(PlayWall(0, file.walls[0].pose));
}
