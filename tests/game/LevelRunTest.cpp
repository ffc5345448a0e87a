// The level run: combo and invincibility, combo breakers, the wall contact rules, the bonus stage's
// endings, gems, and the drag at its limits.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/CameraShake.h"
#include "game/Gem.h"
#include "game/ObstaclProp.h"
#include "game/PlayerShadow.h"
#include "tests/game/GameFixture.h"
#include "tests/game/LevelContent.h"
#include "ui/EncourageWord.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/Number.h"
#include "ui/SuccScreen.h"

using namespace testing_support;

namespace {

class LevelRun : public GameFixture {
protected:
    // Plays the walls with the poses they were cut for; stops at the first wall not passed.
    int PlayWalls(const LevelFile& file, int upTo) {
        for (int i = 0; i < upTo; ++i)
            if (!PlayWall(i, file.walls[static_cast<size_t>(i)].pose)) return i;
        return upTo;
    }

    TempAssets assets;
};

// A pose far from target on the 0..1 range.
float Far(float target) {
    return target < 0.5f ? 1.f : 0.f;
}

}  // namespace

TEST_F(LevelRun, SixthWallInARowMakesTheFigureInvincibleAndTheWallsFlyAway) {
    LevelFile combo = ShippedLevel("Level_007");
    combo.name = "Test_Combo";
    combo.breakers.clear();
    ASSERT_EQ(combo.walls.size(), 8u);
    WriteLevel(assets, combo);
    WriteTable(assets, {"Test_Combo", "Level_002", "Level_003"});
    StartMain();
    ASSERT_EQ(WallCount(), 8);

    ASSERT_EQ(PlayWalls(combo, 5), 5);
    EXPECT_EQ(level()->CombCount, 5);
    EXPECT_EQ(figure()->playerState, PlayerState::Obstacl);
    EXPECT_EQ(Played("fever_04"), 0);

    ASSERT_TRUE(PlayWall(5, combo.walls[5].pose));
    EXPECT_EQ(level()->CombCount, 6);
    EXPECT_EQ(figure()->playerState, PlayerState::invincible);
    EXPECT_EQ(Played("fever_04"), 1);
    EXPECT_EQ(ui()->word->text->text, "FEVER");
    EXPECT_TRUE(ui()->number->transform->GetChild(5)->gameObject->activeSelf()) << "the sixth image shows 6";
    Step(2);
    EXPECT_TRUE(gp()->Wudi->activeSelf());
    EXPECT_FLOAT_EQ(level()->Speed, level()->PropGap / 1.6f);
    StepSeconds(1.0);
    EXPECT_FALSE(ui()->number->gameObject->activeSelf()) << "the fever number hides itself after 1 s";

    // Invincible: the seventh wall is passed in a wrong pose, knocked away and hidden 1 s later.
    ASSERT_TRUE(PlayWall(6, Far(combo.walls[6].pose)));
    EXPECT_EQ(gp()->GameState, GameState::Gaming);
    EXPECT_EQ(level()->CombCount, 6);
    EXPECT_EQ(Played("fever_04"), 2);
    PropComplete* seventh = Wall(6);
    EXPECT_FALSE(seventh->ri->isKinematic);
    EXPECT_EQ(seventh->ri->velocity, engine::Vector3(0.f, 3.f, 3.f));
    for (ObstaclProp* part : seventh->gameObject->GetComponentsInChildren<ObstaclProp>())
        EXPECT_TRUE(part->can);
    StepSeconds(0.9);
    EXPECT_TRUE(seventh->gameObject->activeSelf());
    StepSeconds(0.15);
    EXPECT_FALSE(seventh->gameObject->activeSelf());

    // The last wall raises no combo; the bonus stage begins and invincibility ends with the walls.
    ASSERT_TRUE(PlayWall(7, combo.walls[7].pose));
    EXPECT_EQ(Played("fever_04"), 2);
    EXPECT_EQ(figure()->playerState, PlayerState::Stimulate);
    EXPECT_EQ(level()->multiple, 1);
    EXPECT_FALSE(ui()->number->gameObject->activeSelf());
    EXPECT_FALSE(gp()->playerShadow->gameObject->activeSelf());
    Step(2);
    EXPECT_FALSE(gp()->Wudi->activeSelf());
    EXPECT_FLOAT_EQ(level()->Speed, level()->PropGap / level()->TimeGap[0]);
}

TEST_F(LevelRun, AComboBreakerResetsTheCombo) {
    LevelFile file = ShippedLevel("Level_007");
    file.name = "Test_Breaker";
    // Where every pose's torso passes, before the fourth wall.
    file.breakers = {{0.f, 1.1f, file.walls[3].z - 1.5f}};
    WriteLevel(assets, file);
    WriteTable(assets, {"Test_Breaker", "Level_002", "Level_003"});
    StartMain();

    ASSERT_EQ(PlayWalls(file, 3), 3);
    EXPECT_EQ(level()->CombCount, 3);
    const int coins = Played("coin_collect_04");
    ASSERT_TRUE(RunUntil([&] { return level()->CombCount == 0; }, 5.0));
    EXPECT_GT(Played("coin_collect_04"), coins);
    EXPECT_FALSE(ui()->number->gameObject->activeSelf());
    ASSERT_TRUE(PlayWall(3, file.walls[3].pose));
    EXPECT_EQ(level()->CombCount, 1);
    EXPECT_TRUE(ui()->number->transform->GetChild(0)->gameObject->activeSelf());
}

TEST_F(LevelRun, SolidPartsEndTheRunOnlyBeforeTheirPassZoneAndWhileVulnerable) {
    struct Case {
        const char* name;
        bool passed, harmless, invincible;
        bool lost;
    };
    const Case cases[] = {
        {"plain", false, false, false, true},
        {"pass zone already reached", true, false, false, false},
        {"knocked away", false, true, false, false},
        {"invincible", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!gp()) {
            StartMain();
        } else {
            gp()->Restart();
            Step(3);
        }
        PoseTo(0.5f);  // the first press starts the run
        ASSERT_TRUE(gp()->gamestart);
        PropComplete* wall = Wall(0);
        wall->HasComplete = c.passed;
        ObstaclProp* block = wall->gameObject->GetComponentInChildren<ObstaclProp>();
        block->can = c.harmless;
        if (c.invincible) figure()->playerState = PlayerState::invincible;
        // The block is moved onto the figure's chest, as a wall that arrives would be.
        block->transform->SetPosition({0.f, 1.2f, 0.f});
        Step(2);
        EXPECT_EQ(gp()->GameState == GameState::Result, c.lost);
        EXPECT_EQ(gp()->gamestart, !c.lost);
        // The hit that loses the run shakes the view and flashes it; a harmless touch does not.
        auto* shake = engine::Camera::main()->gameObject->GetComponent<CameraShake>();
        EXPECT_EQ(shake->isRunning, c.lost);
        EXPECT_EQ(shake->Flash->gameObject->activeSelf(), c.lost);
        // A player restarts from the failure screen, so not before it has come (the restart then
        // takes it away).
        if (c.lost) {
            ASSERT_TRUE(RunUntil([&] { return ui()->Popup->childCount() > 0; }, 2.0));
        }
        StepSeconds(1.0);
        EXPECT_FALSE(shake->isRunning);
    }
}

TEST_F(LevelRun, TheBonusEndsAtTheFirstUnmatchedGlassFigureAndStillWins) {
    StartMain();
    LevelFile file = File();
    ASSERT_EQ(PlayWalls(file, WallCount()), WallCount());
    const int walls = WallCount();
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(RunUntil([&] { return figure()->CurrPlayer.get() == Glass(k); }, 10.0));
        PoseTo(Glass(k)->num);
        ASSERT_TRUE(RunUntil([&] { return level()->idx > walls + k; }, 10.0));
    }
    ASSERT_EQ(figure()->CurrPlayer.get(), Glass(2));
    PoseTo(Far(Glass(2)->num));
    EXPECT_FALSE(Glass(2)->succ);
    ASSERT_TRUE(RunUntil([&] { return gp()->GameState == GameState::Result; }, 10.0));
    EXPECT_EQ(level()->multiple, 4);
    EXPECT_EQ(figure()->playerState, PlayerState::Result);
    EXPECT_FALSE(gp()->gamestart);
    EXPECT_FALSE(Glass(2)->gameObject->activeSelf()) << "the unmatched glass figure's zone closes";
    StepSeconds(0.4);
    EXPECT_TRUE(SuccScreen::Instance);
}

TEST_F(LevelRun, AtTheFirstGlassFigureAGuideLineSaysWhatTheBonusStageAsks) {
    StartMain();
    GameScreen* hud = ui()->GameScreen.get();
    EXPECT_FALSE(hud->BonusGuide->activeSelf()) << "not during the walls";
    LevelFile file = File();
    ASSERT_EQ(PlayWalls(file, WallCount()), WallCount());
    const int walls = WallCount();
    ASSERT_TRUE(RunUntil([&] { return figure()->CurrPlayer.get() == Glass(0); }, 10.0));
    EXPECT_TRUE(hud->BonusGuide->activeInHierarchy());
    PoseTo(Glass(0)->num);
    ASSERT_TRUE(RunUntil([&] { return level()->idx > walls; }, 10.0));
    EXPECT_FALSE(hud->BonusGuide->activeSelf()) << "the first glass figure passed, the line goes";
    gp()->Restart();
    Step(3);
    EXPECT_FALSE(hud->BonusGuide->activeSelf());
}

TEST_F(LevelRun, AGlassFigureNeverTouchedDuringItsTurnStaysRedAndEndsTheBonus) {
    StartMain();
    LevelFile file = File();
    const int last = WallCount() - 1;
    ASSERT_EQ(PlayWalls(file, last), last);
    // The first glass figure shows the pose the figure holds through the last wall and after it, but
    // nothing is dragged while it is judged.
    Step(1);
    Glass(0)->num = file.walls[static_cast<size_t>(last)].pose;
    ASSERT_TRUE(PlayWall(last, file.walls[static_cast<size_t>(last)].pose));
    ASSERT_EQ(figure()->CurrPlayer.get(), Glass(0));
    ASSERT_TRUE(RunUntil([&] { return gp()->GameState == GameState::Result; }, 10.0));
    EXPECT_FALSE(Glass(0)->succ);
    EXPECT_EQ(level()->multiple, 2);
}

TEST_F(LevelRun, DragsPastEitherEndHoldTheEndPoseAndDragsAfterTheRunChangeNothing) {
    StartMain();
    DragBy(5000.f);
    EXPECT_EQ(figure()->num, 1.f);
    EXPECT_EQ(figure()->Sp(), 1.f);
    DragBy(-20000.f);
    EXPECT_EQ(figure()->num, 0.f);
    DragBy(0.25f * gp()->playerAnimnum);
    EXPECT_NEAR(figure()->num, 0.25f, 1e-5f);
    EXPECT_NEAR(gp()->playerShadow->anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f)
        << "the shadow takes the same pose";
    pointer.Release();
    Step(1);

    gp()->GameFail();
    DragBy(300.f);
    EXPECT_NEAR(figure()->num, 0.25f, 1e-5f);
}

TEST_F(LevelRun, GemsPayOneCoinEachWhenTheirIconLands) {
    LevelFile file = ShippedLevel("Level_001");
    file.name = "Test_Gems";
    // Two gems the chest of any pose collects, a few frames apart.
    file.gems = {{0.f, 1.1f, 2.f}, {0.f, 1.1f, 2.15f}};
    WriteLevel(assets, file);
    WriteTable(assets, {"Test_Gems", "Level_002", "Level_003"});
    StartMain();
    IntAttrValue& coins = GGame::Game::User().Coins;
    const int before = coins.Value();
    PoseTo(file.walls[0].pose);
    ASSERT_TRUE(RunUntil([&] { return level()->GemCount == 1; }, 5.0));
    EXPECT_GT(Played("coin_collect_04"), 0);
    ASSERT_TRUE(RunUntil([&] { return level()->GemCount == 2; }, 1.0));
    EXPECT_EQ(ui()->Top->childCount(), 2) << "two icons fly at once";
    EXPECT_EQ(coins.Value(), before);
    ASSERT_TRUE(RunUntil([&] { return coins.Value() == before + 1; }, 1.1));
    EXPECT_EQ(ui()->Top->childCount(), 1) << "the first icon is gone on arrival";
    ASSERT_TRUE(RunUntil([&] { return coins.Value() == before + 2; }, 0.5));
}
