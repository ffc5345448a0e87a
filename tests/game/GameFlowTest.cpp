// The flow controller: which record a level plays, the success and failure sequences with their
// timing, the first-start events, and what every start of the main scene sets.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "game/Env.h"
#include "tests/game/GameFixture.h"
#include "tests/game/LevelContent.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/SuccScreen.h"

using namespace testing_support;

namespace {

// Runs a call in its first Update and removes itself.
class CallOnce : public engine::Behaviour {
public:
    // The function is stored after AddComponent returns and runs in the component's Update, so a
    // test that calls Make between frames must step a frame before fn takes effect.
    static void Make(std::function<void()> fn) {
        engine::GameObject::Create("CallOnce")->AddComponent<CallOnce>()->m_fn = std::move(fn);
    }

protected:
    void Update() override {
        // The exchange empties m_fn before the call, so a further Update could not run it twice.
        // The check comes first because calling an empty std::function throws.
        if (m_fn) std::exchange(m_fn, nullptr)();
        engine::Destroy(gameObject);
    }

private:
    std::function<void()> m_fn;
};

class GameFlow : public GameFixture {
protected:
    // Runs the success routine to its screen and enters the next level the way the screen does.
    void WinAndGoOn() {
        // GameSuccess only starts the sequence; the screen comes some frames later, so the helper
        // waits for it before moving on. A failed ASSERT here leaves the helper, not the test that
        // called it. The three steps at the end are for the reset routine, as in StartMain.
        gp()->GameSuccess();
        ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(SuccScreen::Instance); }, 1.0));
        gp()->NextLevel();
        Step(3);
    }
    // The counterpart for a lost level: it goes on through Restart instead of NextLevel, so the
    // profile's level number stays and the same level is entered again.
    void LoseAndReplay() {
        gp()->GameFail();
        ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 1.0));
        gp()->Restart();
        Step(3);
    }
};
}  // namespace

// The negative values of expect are codes of this table for random results, except in the last
// case, where -1 is what an empty table really returns.
TEST(ChooseRecord, PicksTheRecordOfTheLevelAndDrawsFromTwoOnBeyondTheTable) {
    struct Case {
        int32_t level, count;
        bool restart;
        int32_t previous;
        int32_t expect;  // -2: any of 2 .. count - 1; -3: any of them but the previous one
    };
    // Levels count from 1 and records from 0, so level 50 of 50 gives record 49 and level 51 is
    // the first to draw. With 3 records, 2 is the only index from 2 on, so that draw has one
    // possible result. Level 0 is held at record 0.
    const Case cases[] = {
        {1, 50, false, 0, 0},
        {2, 50, true, 9, 1},
        {50, 50, false, 0, 49},
        {51, 50, true, 7, 7},
        {51, 50, false, 7, -3},  // moving on never gives the record just played again
        {51, 50, false, 0, -2},
        {400, 3, false, 0, 2},
        {51, 50, true, 60, -2},  // a previous index the table
                                 // no longer has
        {5, 2, false, 0, 1},     // too small a table replays its last record
        {0, 50, false, 0, 0},
        {3, 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        if (c.expect == -3) {
            std::set<int32_t> drawn;
            // With 50 records and 7 the previous one, 47 can be drawn. If the draw is even, 500
            // tries miss one of them only about once in a thousand runs.
            for (int draw = 0; draw < 500; ++draw)
                drawn.insert(GamePlay::ChooseRecord(c.level, c.count, c.restart, c.previous));
            EXPECT_EQ(drawn.count(c.previous), 0u) << c.level;
            // The three left out are records 0 and 1 and the previous one: 50 - 3 = 47. The set is
            // sorted, so its first and last entries bound the whole draw.
            EXPECT_EQ(drawn.size(), static_cast<size_t>(c.count - 3)) << "every other record of 2 on";
            EXPECT_GE(*drawn.begin(), 2);
            EXPECT_LT(*drawn.rbegin(), c.count);
            continue;
        }
        int32_t got = GamePlay::ChooseRecord(c.level, c.count, c.restart, c.previous);
        if (c.expect == -2) {
            EXPECT_GE(got, 2) << c.level;
            EXPECT_LT(got, c.count) << c.level;
        } else {
            EXPECT_EQ(got, c.expect) << c.level << " of " << c.count;
        }
    }
}

TEST_F(GameFlow, AFreshProfilePlaysRecordZeroThenRecordOne) {
    StartMain();
    EXPECT_EQ(gp()->realLevel, 0);
    EXPECT_EQ(gp()->LevelData.Name, gp()->LevelDatasA->LevelDatas[0].Name);
    EXPECT_EQ(gp()->CurrentLevel, 1);
    WinAndGoOn();
    EXPECT_EQ(GGame::Game::User().LevelNum(), 2);
    EXPECT_EQ(gp()->realLevel, 1);
    EXPECT_EQ(gp()->LevelData.Name, gp()->LevelDatasA->LevelDatas[1].Name);
    EXPECT_FALSE(SuccScreen::Instance) << "entering play destroys the success screen";
    EXPECT_EQ(gp()->GameState, GameState::Gaming);
}

TEST_F(GameFlow, BeyondTheTableARandomRecordFromTwoOnAndTheSameOneAfterAFailure) {
    // Set before the scene starts, because the first level entered is taken from the profile.
    GGame::Game::User().SetLevelNum(51);
    StartMain();
    const int32_t count = static_cast<int32_t>(gp()->LevelDatasA->LevelDatas.size());
    // The test rests on this size: only with 50 records is level 51 already beyond the table.
    ASSERT_EQ(count, 50);
    std::set<int32_t> drawn;
    for (int round = 0; round < 6; ++round) {
        const int32_t index = gp()->realLevel;
        EXPECT_GE(index, 2);
        EXPECT_LT(index, count);
        drawn.insert(index);
        LoseAndReplay();
        EXPECT_EQ(gp()->realLevel, index) << "a replay after a failure keeps the record";
        EXPECT_EQ(gp()->LevelData.Name, gp()->LevelDatasA->LevelDatas[static_cast<size_t>(index)].Name);
        WinAndGoOn();
        // A round replays its level once and then passes it, so round 0 goes from 51 to 52 and
        // round 5 ends at 57.
        EXPECT_EQ(GGame::Game::User().LevelNum(), 52 + round);
    }
    // Moving on leaves out the record just played, so two rounds are enough to give two different
    // indices.
    EXPECT_GT(drawn.size(), 1u) << "each new level beyond the table draws again";
}

TEST_F(GameFlow, OneSuccessOrFailurePerLevel) {
    StartMain();
    gp()->GameSuccess();
    // Still inside the success sequence, before its screen, so the two calls below reach a level
    // that already has its result. Were either accepted, the level number would reach 3 or the
    // defeat sound would play.
    StepSeconds(0.1);
    gp()->GameSuccess();
    gp()->GameFail();
    StepSeconds(1.0);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 2);
    EXPECT_EQ(log().Count("Pass Level :1"), 1u);
    EXPECT_EQ(Played("victory_03"), 1);
    EXPECT_EQ(Played("defeat_04"), 0);
    EXPECT_FALSE(FailScreen::Instance);
    EXPECT_FALSE(gp()->isRestart);

    // A restart opens the level to a new result. The profile is at level 2 by now, which is why
    // the failure events below end in 2.
    gp()->Restart();
    Step(3);
    gp()->GameFail();
    gp()->GameFail();
    gp()->GameSuccess();
    StepSeconds(1.0);
    EXPECT_EQ(Played("defeat_04"), 1);
    EXPECT_FALSE(SuccScreen::Instance);
    EXPECT_TRUE(FailScreen::Instance);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 2);
    EXPECT_EQ(EventCount("Fail:game:people:2"), 1);
    EXPECT_EQ(EventCount("Fail:game:times:2"), 1);
}

TEST_F(GameFlow, ASkippedPassOpensItsScreenWithTheCelebrationAPlainOneAFifthOfASecondLater) {
    for (bool skipping : {true, false}) {
        SCOPED_TRACE(skipping ? "skipping" : "plain");
        if (!gp()) {
            StartMain();
        } else {
            // The first round ended on the success screen, so the second enters its level from
            // there.
            gp()->NextLevel();
            Step(3);
        }
        gp()->IsSkipping = skipping;
        // As the skip button does: from inside a frame.
        CallOnce::Make([this] { gp()->GameSuccess(); });
        // This frame makes the call and is not counted; frame 1 of the loop is the one after it.
        Step(1);
        ASSERT_EQ(gp()->GameState, GameState::Result);
        int frame = 0, hudHidden = -1, screen = -1;
        while (frame < 60 && screen < 0) {
            Step(1);
            ++frame;
            if (hudHidden < 0 && !ui()->GameScreen->gameObject->activeSelf()) hudHidden = frame;
            if (screen < 0 && SuccScreen::Instance) screen = frame;
        }
        // 0.2 s is 12 frames at 60 frames per second.
        EXPECT_EQ(hudHidden, 12);
        // Both kinds hide the HUD after 12 frames. A skipped pass shows its screen in that same
        // frame, a plain one waits 12 more: 12 + 12 = 24.
        EXPECT_EQ(screen, skipping ? 12 : 24);
        EXPECT_TRUE(gp()->ResultParticle->isPlaying());
    }
}

TEST_F(GameFlow, APassHoweverReachedStopsTheRunBehindTheSuccessScreen) {
    StartMain();
    PoseTo(File().walls[0].pose);  // the first press starts the walls
    StepSeconds(0.5);
    ASSERT_TRUE(gp()->gamestart);
    // A skip video's reward arrives while the walls still move.
    gp()->IsSkipping = true;
    gp()->GameSuccess();
    EXPECT_FALSE(gp()->gamestart) << "the walls stop with the pass";
    // Read after the pass, so any later movement of the walls shows as a difference from it.
    const float z = level()->transform->position().z;
    StepSeconds(6.0);  // longer than the first wall needs to reach the figure
    EXPECT_FLOAT_EQ(level()->transform->position().z, z);
    EXPECT_TRUE(SuccScreen::Instance);
    EXPECT_FALSE(FailScreen::Instance);
    EXPECT_EQ(figure()->playerState, PlayerState::Result);
    EXPECT_TRUE(figure()->anim->enabled()) << "the figure never fell";
    EXPECT_EQ(Played("defeat_04"), 0);
    // No wall was passed: the level ended through the call alone.
    EXPECT_EQ(level()->idx, 0);
}

TEST_F(GameFlow, TheSuccessScreenWaitsWhileTheSkinRewardIsOpen) {
    StartMain();
    gp()->ShowSkinReward();
    gp()->GameSuccess();
    // A plain pass needs 24 frames, 0.4 s, so after 2 s only the open reward can be holding the
    // screen back. The level number waits with it.
    StepSeconds(2.0);
    EXPECT_FALSE(SuccScreen::Instance);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 1);
    gp()->CloseSkinReward();
    EXPECT_TRUE(ui()->gameObject->activeSelf());
    Step(1);
    EXPECT_TRUE(SuccScreen::Instance);
    EXPECT_EQ(GGame::Game::User().LevelNum(), 2);
}

TEST_F(GameFlow, TheFirstStartOfALevelIsReportedOnce) {
    StartMain();
    EXPECT_EQ(EventCount("Start:game:people:1"), 1);
    EXPECT_EQ(EventCount("Start:game:level:1"), 1);
    gp()->Restart();
    Step(3);
    EXPECT_EQ(EventCount("Start:game:people:1"), 1) << "entering the current level again";
    EXPECT_EQ(EventCount("Start:game:level:1"), 2);
    // After a pass the run's level lags the profile's: re-entering it is not a first start.
    gp()->GameSuccess();
    // Waits on the profile's number instead of the screen, since the test needs the moment when
    // the profile says 2 and the run is still on level 1.
    ASSERT_TRUE(RunUntil([&] { return GGame::Game::User().LevelNum() == 2; }, 1.0));
    gp()->Revive();
    EXPECT_EQ(EventCount("Start:game:people:1"), 1);
    EXPECT_EQ(EventCount("Start:game:people:2"), 0);
    // The launch, the restart and the revive each count as one play.
    EXPECT_EQ(GGame::Game::User().CurrentPlayCount, 3);
}

TEST_F(GameFlow, EveryLaunchTurnsTheSoundBackOn) {
    // Sound is switched off in both places, the saved setting and the listener's volume, so that
    // the start has to restore each of them.
    GGame::Game::User().SoundEnable.SetValue(false);
    engine::AudioListener::SetVolume(0.f);
    StartMain();
    EXPECT_TRUE(GGame::Game::User().SoundEnable.Value());
    EXPECT_EQ(engine::AudioListener::volume(), 1.f);
    EXPECT_EQ(ui()->Top->childCount(), 0) << "the settings screen made at start is gone again";
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(GameFlow, ASecondControllerRemovesItselfAndTheFirstStays) {
    StartMain();
    GamePlay* first = gp();
    engine::GameObject* second = engine::GameObject::Create("GamePlay2");
    second->AddComponent<GamePlay>();
    // Gives the second controller a frame to be gone before the search below.
    Step(1);
    EXPECT_EQ(gp(), first);
    EXPECT_EQ(engine::FindObjectOfType<GamePlay>(), first);
}

TEST_F(GameFlow, ThemesFollowTheStageOfTheLevel) {
    StartMain();
    struct Case {
        int32_t level;
        bool changes;
        const char* theme;
    };
    // The main scene starts with theme 6.
    const Case cases[] = {{1, false, "Theme/6"}, {2, false, "Theme/6"}, {3, true, "Theme/1"},
                          {5, false, "Theme/1"}, {6, true, "Theme/2"},  {21, true, "Theme/5"},
                          {26, true, "Theme/1"}, {30, false, "Theme/1"}};
    for (const Case& c : cases) {
        gp()->CurrentLevel = c.level;
        EXPECT_EQ(gp()->ResetTheme(), c.changes) << "level " << c.level;
        Step(1);
        ASSERT_TRUE(gp()->Theme) << "level " << c.level;
        EXPECT_EQ(gp()->Theme->name, c.theme) << "level " << c.level;
        EXPECT_EQ(engine::RenderSettings::fogColor(), gp()->Theme->GetComponent<Env>()->FogColor);
    }
    // Each change took the old theme out of the world; a leftover one would add a second Env.
    EXPECT_EQ(world().FindObjectsOfType<Env>().size(), 1u);
}

TEST_F(GameFlow, AMissingThemeKeepsTheOneShown) {
    TempAssets assets;
    assets.Remove("Theme/1.json");
    StartMain();
    // Level 3 is the first that asks for Theme/1, the file removed above.
    gp()->CurrentLevel = 3;
    EXPECT_FALSE(gp()->ResetTheme());
    EXPECT_TRUE(log().Contains("Theme/1: missing", engine::LogLevel::Error));
    EXPECT_EQ(gp()->Theme->name, "Theme/6");
    // The index is one below the number in the name, so 5 still stands for Theme/6: a failed load
    // leaves the index matching the theme on show.
    EXPECT_EQ(gp()->m_lastBgIndex, 5);
}
