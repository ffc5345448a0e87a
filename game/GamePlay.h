#pragma once
// The flow controller: the game state, the level tables, the load of each level with its figure,
// and the timed sequences that end a level. Screens drive it through the operations below; the
// level run ends a level with GameSuccess or GameFail. The first controller made survives scene
// loads; a later one destroys itself.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldInstance.h"
#include "engine/math/Vector.h"
#include "engine/render/CameraImpulse.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameConfig.h"
#include "game/GameState.h"
#include "game/LevelLoader.h"
#include "game/LevelTable_LevelDatas.h"

class Level;
class PlayerContral;
class PlayerShadow;

class GamePlay : public engine::Behaviour {
public:
    static inline engine::WorldInstance<GamePlay> Instance;
    static constexpr std::string_view MainSceneName = "Main";

    ::GameState GameState = ::GameState::Hall;
    // The level in play, counted from 1.
    int32_t CurrentLevel = 1;
    // Read by the result score display; nothing sets it.
    bool IsNewRecord = false;
    // True while the level moves.
    bool gamestart = false;
    // Set by the skip button just before it passes the level.
    bool IsSkipping = false;
    // True while the skin-reward scene is open.
    bool m_ShowSkinReward = false;
    int32_t CoinCollected = 0;
    // Taps of the HUD's reset button, reported at the next pass.
    int32_t ResetCount = 0;
    // Index of the table record in play.
    int32_t realLevel = 0;
    // Set by a failure: the next load beyond the table replays the same record.
    bool isRestart = false;
    // A level below the newest chosen to be played again (0: none). Resets keep to it until it is
    // passed or skipped, and meanwhile the player's newest level does not move.
    int32_t ReplayLevel = 0;
    // Screen distance in pixels between the two marker points: a drag across it scrubs the whole pose.
    float playerAnimnum = 0.f;

    GameTable::LevelTablePtr LevelDatasA, LevelDatasB;
    // The table in use.
    GameTable::LevelTablePtr LevelDatas;
    // Copy of the record in play.
    GameTable::LevelData LevelData;

    engine::Ref<::Level> Level;
    // Why no level can be played (no record of the table, or none whose level file reads), naming
    // the file; empty while one can. The program stops on it: nothing else would lead on.
    std::string NoPlayableLevel;
    // The figure template.
    std::string play = "Player";
    engine::Ref<PlayerContral> player;
    engine::Ref<PlayerShadow> playerShadow;
    std::array<engine::Ref<engine::Transform>, 2> CubePos;
    // Parent of the level and the figure.
    engine::Ref<engine::Transform> Scene;
    engine::Ref<engine::ParticleSystem> ResultParticle, ResultParticle1;
    // Played at every passed wall.
    engine::Ref<engine::ParticleSystem> particleCom;
    // The invincibility effect.
    engine::Ref<engine::GameObject> Wudi;
    engine::Ref<engine::GameObject> Theme;
    int32_t m_lastBgIndex = -1;
    engine::Ref<engine::CameraImpulseSource> CMImpulseSource;
    std::shared_ptr<const ::GameConfig> GameConfig = std::make_shared<::GameConfig>();

    float Progress() const { return m_progress; }
    // Also handed to the screen manager.
    void SetProgress(float value);
    int32_t Score() const { return m_score; }
    void SetScore(int32_t value);

    // Back to the start of the level at the profile's level number (or of the level played again);
    // the argument has no effect.
    void ResetGame(bool isHall);
    void EnterGameState();
    void EnterHallState();
    // Ignored in the Result state, so one success or failure runs per level.
    void GameSuccess();
    void GameFail();

    void Play();
    // A level below the newest is played again; any other level number plays the newest.
    void Play(int32_t level);
    // Moves the player past the level in play: the newest level grows by one, or a level played
    // again ends its replay, so the next reset goes back to the newest.
    void PassLevel();
    void Restart();
    void NextLevel();
    // Back into play without rebuilding the level: the figure stands up at the wall it hit, moved
    // clear of it, and the run goes on at the next press.
    // The wall stands as far ahead as the first wall does when a run starts.
    void Revive();
    void ShowCoinReward();
    void CloseCoinReward();
    void ShowSkinReward();
    void CloseSkinReward();

    // Swaps to the theme of the current level's stage; false when it is already shown.
    bool ResetTheme();
    // A camera impulse at pos along dir.
    void Shake(engine::Vector3 pos, engine::Vector3 dir);

    // The record index a load picks for a level number (LevelLoader::ChooseRecord). Shared with the
    // level checker.
    static int32_t ChooseRecord(int32_t level, int32_t count, bool restart, int32_t previous);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    static engine::Routine ResetRoutine(GamePlay* self);
    static engine::Routine LoadLevel(GamePlay* self);
    static engine::Routine SuccessRoutine(GamePlay* self);
    static engine::Routine FailRoutine(GamePlay* self);
    // Steps 1 to 7 of a load, done at once.
    void BuildLevel();
    // The end of a run, won or lost: the walls stop and the figure takes no more contacts.
    void StopRun();

    float m_progress = 0.f;
    int32_t m_score = 0;
    bool m_live = false;
    int m_sceneLoaded = 0, m_sceneUnloaded = 0;
    uint64_t m_carSkinListener = 0;
    LevelLoader m_loader;
};
