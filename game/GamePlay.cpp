/*
 * Runs the game's flow as one persistent object that moves between the Hall, Gaming and Result
 * states. Starting a run is two steps in a fixed order: ResetGame clears the counters, picks the
 * level and starts the routine that builds level and figure, then EnterGameState switches state
 * and screens and reports the start. A pass or a fail stops the run at once and leaves the result
 * screen to a delayed routine. ReplayLevel and isRestart carry the choice of the next level from
 * one run to the next.
 */
#include "game/GamePlay.h"

#include <string>

#include "analytics/GAWrapper.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/Env.h"
#include "game/GameView.h"
#include "game/Level.h"
#include "game/LevelLoader.h"
#include "game/PlayerContral.h"
#include "game/PlayerShadow.h"
#include "game/ThemeResource.h"
#include "model/Game.h"
#include "sdk/android/AndroidJava.h"
#include "services/AudioManager.h"
#include "services/Vibrator.h"

using GGame::Game;

namespace {

// Null when no wrapper is live, so callers test the result before each use.
GAWrapper* Analytics() {
    return GAWrapper::Instance.get();
}

void PlaySound(std::string_view name) {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySound(name, 1.f);
}

// Accepts an empty reference, since the effects are optional scene objects. Clear removes the
// particles already in the air, which would otherwise play out over the new run.
void ClearAndStop(const engine::Ref<engine::ParticleSystem>& p) {
    if (engine::ParticleSystem* ps = p.get()) {
        ps->Clear();
        ps->Stop();
    }
}

}  // namespace

// Progress and score are changed through these setters so that the stored value and the one on the
// screen stay the same.
void GamePlay::SetProgress(float value) {
    m_progress = value;
    GameView::Current().SetProgresss(value);
}

void GamePlay::SetScore(int32_t value) {
    m_score = value;
    GameView::Current().SetScore(value);
}

void GamePlay::Awake() {
    // A second instance removes itself here with m_live unset. The other callbacks test that flag,
    // so it registers nothing and leaves the live object's Instance alone.
    if (GamePlay* live = Instance.get(); live && live != this) {
        engine::Destroy(gameObject);
        return;
    }
    m_live = true;
    engine::DontDestroyOnLoad(gameObject);
    Instance = this;
    GameState = ::GameState::Hall;

    engine::Random::InitState(static_cast<uint32_t>(engine::WallClock::Now().millisecond));

    // The user data has to be initialised before SoundEnable is read for the volume below.
    Game::User().Init();
    // Called for the side effect: the first access creates the module.
    Game::LevelManager();
    Game::SkinManager();

    LevelDatasA = LevelLoader::LoadTable(GameTable::LevelTable_LevelDatas::PathA);
    LevelDatasB = LevelLoader::LoadTable(GameTable::LevelTable_LevelDatas::PathB);

    engine::AudioListener::SetVolume(Game::User().SoundEnable.Value() ? 1.f : 0.f);
}

void GamePlay::OnEnable() {
    if (!m_live) return;
    m_sceneLoaded = engine::SceneManager::AddSceneLoaded([](engine::Scene&, engine::LoadSceneMode) {});
    m_sceneUnloaded = engine::SceneManager::AddSceneUnloaded([](engine::Scene&) {});
}

void GamePlay::OnDisable() {
    if (m_sceneLoaded) engine::SceneManager::RemoveListener(m_sceneLoaded);
    if (m_sceneUnloaded) engine::SceneManager::RemoveListener(m_sceneUnloaded);
    // Zero stands for no listener, so a repeated disable removes nothing twice.
    m_sceneLoaded = m_sceneUnloaded = 0;
}

void GamePlay::Start() {
    if (!m_live) return;
    engine::Camera* cam = engine::Camera::main();
    engine::Transform* a = CubePos[0].get();
    engine::Transform* b = CubePos[1].get();
    if (cam && a && b) {
        // The distance between the two markers in screen units, which depends on the display and
        // so is measured at run time. It is signed: negative if the second marker appears left of
        // the first.
        playerAnimnum = cam->WorldToScreenPoint(b->position()).x - cam->WorldToScreenPoint(a->position()).x;
    } else {
        engine::Log::Error("GamePlay: no main camera or marker points; drags cannot change the pose");
    }

    m_carSkinListener = Game::User().CarSkin.onChanged.Add([](int32_t) {});
    Game::User().SoundEnable.SetValue(true);
    CurrentLevel = Game::User().LevelNum();

    GameView::Current().PrepareScreens();

    ResetGame(false);
    // The game opens straight in the Gaming state, not in the hall; gamestart is still false, so
    // the figure waits for the first press.
    EnterGameState();
    if (GAWrapper* ga = Analytics()) ga->DE_Enter();
}

void GamePlay::OnDestroy() {
    if (!m_live) return;
    // The user module outlives this object, so the listener must not stay behind in it.
    if (m_carSkinListener) Game::User().CarSkin.onChanged.Remove(m_carSkinListener);
    if (Instance.get() == this) Instance.reset();
}

// ---------------------------------------------------------------- level loads

int32_t GamePlay::ChooseRecord(int32_t level, int32_t count, bool restart, int32_t previous) {
    return LevelLoader::ChooseRecord(level, count, restart, previous);
}

void GamePlay::ResetGame(bool /*isHall*/) {
    SetScore(0);
    gamestart = false;
    engine::Time::SetTimeScale(1.f);
    const int32_t newest = Game::User().LevelNum();
    // Only a level below the newest counts as a replay. With newest 12, a ReplayLevel of 5 plays
    // 5, while 12 is cleared to 0 and the run is an ordinary one on level 12.
    if (ReplayLevel >= newest) ReplayLevel = 0;
    CurrentLevel = ReplayLevel > 0 ? ReplayLevel : newest;
    CoinCollected = 0;
    IsSkipping = false;
    SetProgress(0.f);
    GameView::Current().HideComboNumber();
    ClearAndStop(ResultParticle);
    ClearAndStop(ResultParticle1);
    StartCoroutine(ResetRoutine(this));
}

// The HUD is told of the start two frame waits after the build, one in LoadLevel and one here.
engine::Routine GamePlay::ResetRoutine(GamePlay* self) {
    co_await LoadLevel(self);
    co_await engine::NextFrame();
    GameView::Current().HudOnGameStart();
}

engine::Routine GamePlay::LoadLevel(GamePlay* self) {
    self->BuildLevel();
    co_await engine::NextFrame();
}

void GamePlay::BuildLevel() {
    if (::Level* old = Level.get()) {
        // The shadow stands on a wall of the old level; it outlives the level it is parented to.
        if (PlayerShadow* shadow = playerShadow.get();
            shadow && shadow->transform->IsChildOf(old->transform)) {
            // Has to happen before the old level is destroyed, or the shadow would go with it as
            // its child.
            shadow->transform->SetParent(nullptr, false);
            engine::DontDestroyOnLoad(shadow->gameObject);
        }
        engine::Destroy(old->gameObject);
    }
    Level.reset();

    LevelDatas = LevelDatasA;
    // realLevel goes in as the record used before and is also among the references that take the
    // results. A non-empty string is the reason why no level was made; it is kept in
    // NoPlayableLevel and the figure is still built.
    if (std::string why = m_loader.Load(LevelDatas.get(), CurrentLevel, isRestart, realLevel, Scene.get(),
                                        {realLevel, LevelData, Level});
        !why.empty())
        NoPlayableLevel = std::move(why);

    if (PlayerContral* old = player.get()) engine::Destroy(old->gameObject);
    player.reset();
    if (engine::GameObject* figure = engine::Instantiate(play, Scene.get())) {
        player = figure->GetComponent<PlayerContral>();
        if (PlayerContral* p = player.get()) p->Init();
    }
    if (!player) engine::Log::Error("GamePlay: the figure template \"" + play + "\" made no figure");
    // Cleared after the loader has read it, so one failure affects one build.
    isRestart = false;
}

// ---------------------------------------------------------------- states

void GamePlay::EnterGameState() {
    GameState = ::GameState::Gaming;
    GameView::Current().ShowGameUI();
    GameView::Current().ResetGameScreen(CurrentLevel, Progress(), Score());
    engine::Time::SetTimeScale(1.f);
    // Revive comes through here too, so a continued run counts as another play and reports another
    // start.
    ++Game::User().CurrentPlayCount;
    ClearAndStop(ResultParticle);
    ClearAndStop(ResultParticle1);
    if (GAWrapper* ga = Analytics()) {
        ga->OnProgressionStart(CurrentLevel);
        ga->PE_StartGameTimes(CurrentLevel);
        ga->PE_StartMiniGameTimes(CurrentLevel, LevelData.Folder);
    }
    User& user = Game::User();
    // LevelPlayNew remembers the last level reported, so this event goes out once per new level:
    // the first entry to level 7 finds another value and sends it, a retry finds 7 and does not.
    // Replays of older levels never match LevelNum.
    if (CurrentLevel == user.LevelNum() && user.LevelPlayNew.Value() != CurrentLevel) {
        user.LevelPlayNew.SetValue(CurrentLevel);
        if (GAWrapper* ga = Analytics()) ga->PE_StartGamePeople(CurrentLevel);
    }
}

// Changes state and screens only; it builds no level, so the current one stays behind the home
// screen.
void GamePlay::EnterHallState() {
    GameView::Current().ShowHallUI();
    GameView::Current().ResetGameScreen(CurrentLevel, Progress(), Score());
    GameState = ::GameState::Hall;
    engine::Time::SetTimeScale(1.f);
}

void GamePlay::GameSuccess() {
    // The first outcome wins: a pass or fail that arrives while the result is pending is ignored,
    // until EnterGameState or EnterHallState changes the state.
    if (GameState == ::GameState::Result) return;
    GameState = ::GameState::Result;
    // However the pass came (the last glass figure, or a skip video while the walls still move), the
    // run is over: the walls stop and the figure meets nothing behind the success screen.
    StopRun();
    Vibrator::VibratorMedium();
    if (GAWrapper* ga = Analytics()) ga->PE_CompleteGamePeople(CurrentLevel);
    StartCoroutine(SuccessRoutine(this));
    GameView::Current().AtPass();
}

engine::Routine GamePlay::SuccessRoutine(GamePlay* self) {
    co_await engine::WaitForSeconds(0.2f);
    GameView::Current().HideHud();
    for (auto* ref : {&self->ResultParticle, &self->ResultParticle1})
        if (engine::ParticleSystem* ps = ref->get()) {
            ps->gameObject->SetActive(true);
            ps->Play();
        }
    if (engine::ParticleSystem* ps = self->ResultParticle.get())
        for (engine::AudioSource* src : ps->gameObject->GetComponentsInChildren<engine::AudioSource>())
            src->Play();
    // An ordinary pass waits 0.4 s in all, a skipped level 0.2 s. After that the routine holds
    // while m_ShowSkinReward is set, so CloseSkinReward must run before the success screen can
    // appear.
    if (!self->IsSkipping) co_await engine::WaitForSeconds(0.2f);
    while (self->m_ShowSkinReward) co_await engine::NextFrame();

    PlaySound("victory_03");
    GameView::Current().ShowSuccScreen();
    // Advances the saved level but not CurrentLevel, so the reports below still name the level
    // just passed.
    self->PassLevel();
    if (GAWrapper* ga = Analytics()) {
        ga->OnProgressionComplete(self->CurrentLevel);
        ga->PE_ResetClickCount(self->CurrentLevel, self->ResetCount);
    }
    self->ResetCount = 0;
    engine::Log::Info("Pass Level :" + std::to_string(self->CurrentLevel));
}

void GamePlay::GameFail() {
    if (GameState == ::GameState::Result) return;
    GameState = ::GameState::Result;
    StopRun();
    android_bridge::DeviceVibrate();
    if (GAWrapper* ga = Analytics()) ga->PE_FailGameTimes(CurrentLevel);
    User& user = Game::User();
    if (CurrentLevel == user.LevelNum() && user.LevelFailNew.Value() != CurrentLevel) {
        user.LevelFailNew.SetValue(CurrentLevel);
        if (GAWrapper* ga = Analytics()) ga->PE_FailGamePeople(CurrentLevel);
    }
    StartCoroutine(FailRoutine(this));
    // Asks the next BuildLevel for a restart. It stays set through a revive, which builds nothing,
    // and PassLevel drops it if the revived run succeeds.
    isRestart = true;
}

engine::Routine GamePlay::FailRoutine(GamePlay* self) {
    co_await engine::NextFrame();
    co_await engine::WaitForSeconds(0.3f);
    PlaySound("defeat_04");
    GameView::Current().ShowAfterFailure();
    if (GAWrapper* ga = Analytics()) ga->OnProgressionFailScore(self->CurrentLevel);
}

// Shared by pass and fail, and called before their routines start, so no walls move during the
// delay.
void GamePlay::StopRun() {
    gamestart = false;
    if (PlayerContral* p = player.get()) p->playerState = PlayerState::Result;
    // The HUD stays up for a moment before the result screen; its reset is not offered meanwhile,
    // so the button works wherever it is shown.
    GameView::Current().ShowReset(false);
}

// ---------------------------------------------------------------- operations for the screens

void GamePlay::Play() {
    ResetGame(false);
    EnterGameState();
}

void GamePlay::Play(int32_t level) {
    CurrentLevel = level;
    // This, not the assignment above, decides the level, because ResetGame works CurrentLevel out
    // again. With newest 12, Play(5) replays 5, while 0, 12 and 40 all lead to level 12.
    ReplayLevel = level >= 1 && level < Game::User().LevelNum() ? level : 0;
    ResetGame(false);
    EnterGameState();
}

void GamePlay::PassLevel() {
    // The level is behind the player: past the table the next load draws a new record, whatever the
    // failure before asked for.
    isRestart = false;
    // Passing a replay leaves the player's progress alone and only ends the replay, so the next
    // run is on the newest level.
    if (ReplayLevel > 0) {
        ReplayLevel = 0;
        return;
    }
    User& user = Game::User();
    // Saturating, so the highest int32 value stays put instead of overflowing.
    user.SetLevelNum(engine::Mathf::SaturatingAdd(user.LevelNum(), 1));
}

// Play keeps ReplayLevel, so restarting a replayed level gives the same level again.
void GamePlay::Restart() {
    Play();
}

// The same call as Restart; it moves on because PassLevel has already raised the level number or
// ended the replay.
void GamePlay::NextLevel() {
    Play();
}

// Leaves out ResetGame on purpose of keeping score, progress and level; only EnterGameState is
// needed to leave the Result state.
void GamePlay::Revive() {
    // The run goes on where it stood: the figure stands up in its pose, the wall it hit is moved
    // back clear of it, and the walls wait for the first press as at the start of a run.
    gamestart = false;
    if (::Level* level = Level.get()) level->MoveClear(level->idx, level->PropGap);
    if (PlayerContral* p = player.get()) p->StandUp();
    EnterGameState();
    GameView::Current().HudOnRevive();
}

void GamePlay::ShowCoinReward() {
    engine::SceneManager::LoadScene("CoinReward", engine::LoadSceneMode::Additive);
    GameView::Current().SetScreensActive(false);
}

void GamePlay::CloseCoinReward() {
    GameView::Current().SetScreensActive(true);
    engine::SceneManager::UnloadScene("CoinReward");
    // Closing the coin reward starts a new run, whereas closing the skin reward only lets the
    // waiting success routine go on.
    ResetGame(false);
    EnterGameState();
}

void GamePlay::ShowSkinReward() {
    engine::SceneManager::LoadScene("SkinReward", engine::LoadSceneMode::Additive);
    GameView::Current().SetScreensActive(false);
    m_ShowSkinReward = true;
}

void GamePlay::CloseSkinReward() {
    GameView::Current().SetScreensActive(true);
    engine::SceneManager::UnloadScene("SkinReward");
    m_ShowSkinReward = false;
}

// ---------------------------------------------------------------- scene effects

bool GamePlay::ResetTheme() {
    // Levels 1 and 2 have a theme of their own, index 5 ("Theme/6"). From level 3 the index
    // changes after every multiple of five: 3 to 5 give 0, 6 to 10 give 1, 21 to 25 give 4, and 26
    // is back at 0.
    int32_t t = CurrentLevel > 2 ? ((CurrentLevel - 1) / 5) % 5 : 5;
    if (t == m_lastBgIndex) return false;
    std::string path = "Theme/" + std::to_string(t + 1);
    ThemeFile file;
    if (std::string error = ThemeResource::Load(path, file); !error.empty()) {
        // The theme shown stays; the next call tries again.
        engine::Log::Error(error);
        return false;
    }
    // Set only after a successful load, since a matching index makes later calls return early.
    m_lastBgIndex = t;
    engine::Transform* parent = nullptr;
    if (engine::GameObject* old = Theme.get()) {
        // Read before the old theme is destroyed, so the new one takes the same place in the scene
        // tree.
        parent = old->transform->parent();
        engine::Destroy(old);
    }
    engine::GameObject* theme = ThemeResource::Instantiate(file, path, parent);
    Theme = theme;
    if (Env* env = theme->GetComponent<Env>()) env->Apply();
    return true;
}

void GamePlay::Shake(engine::Vector3 pos, engine::Vector3 dir) {
    engine::CameraImpulseSource* source = CMImpulseSource.get();
    if (!source) return;
    // Without a config object the struct's default of 3 applies. The leading :: is needed because
    // the member GameConfig hides the type of that name.
    float force = GameConfig ? GameConfig->ShakeForce : ::GameConfig{}.ShakeForce;
    // The direction is normalised, so its length has no effect: with the default force (0, 0, 5)
    // gives an impulse of (0, 0, 3).
    source->GenerateImpulseAt(pos, dir.normalized() * force);
}
