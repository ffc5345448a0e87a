// The player's stored counters as an edited store may hold them (any 32-bit value): the game starts
// on them, plays a level to its success screen and goes on to the next. Every value reads back
// within its range, and the sums made on them (the next level, the coins paid, the session count)
// stay there; the undefined-behaviour sanitizer of the fuzz build catches any sum that overflows.
#include <cstring>

#include "engine/core/BuildSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "game/AttrName.h"
#include "game/Game.h"
#include "game/GamePlay.h"
#include "game/User.h"
#include "layout/MainScene.h"
#include "sdk/analytics/Analytics.h"
#include "ui/SuccScreen.h"

namespace {

// The stored integers the input sets, four bytes each, in this order.
constexpr const char* kKeys[] = {AttrName::LevelNum, "Coins", "analytics.session_num", "PlayCount",
                                 "LevelPlayNew"};

void RunSeconds(engine::World& world, double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60.0); ++f) world.Frame(1.0 / 60.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::World& world = fuzz::SharedWorld();
    static const bool prepared = [] {
        fuzz::Require(engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()).empty(),
                      "the shipped build settings load");
        layout::RegisterScenes();
        return true;
    }();
    (void)prepared;
    fuzz::ClearPrefs();
    for (size_t k = 0; k < std::size(kKeys) && (k + 1) * 4 <= size; ++k) {
        int32_t v = 0;
        std::memcpy(&v, data + k * 4, 4);
        engine::PlayerPrefs::SetInt(kKeys[k], v);
    }
    // What the store held for the first level played, before the game read it.
    const int32_t storedLevel = engine::PlayerPrefs::GetInt(AttrName::LevelNum, 1);

    sdk::analytics::Analytics::Reset();
    GGame::Game::Reset();
    engine::SceneManager::LoadScene("Main");
    RunSeconds(world, 1.5);
    GamePlay* gp = GamePlay::Instance.get();
    fuzz::Require(gp && gp->GameState == GameState::Gaming, "play begins");
    User& user = GGame::Game::User();
    const int32_t level = user.LevelNum();
    fuzz::Require(level >= 1 && level <= User::kMaxLevel, "the level read is within its range");
    fuzz::Require(storedLevel < 1 || storedLevel > User::kMaxLevel || level == storedLevel,
                  "a level within the range reads as stored");
    fuzz::Require(user.Coins.Value() >= 0, "the coins read are not negative");
    fuzz::Require(sdk::analytics::Analytics::SessionNum() >= 1,
                  "the session count goes on from the stored one");

    gp->GameSuccess();
    RunSeconds(world, 4.0);
    SuccScreen* succ = SuccScreen::Instance.get();
    fuzz::Require(succ != nullptr, "the success screen shows");
    fuzz::Require(user.LevelNum() == (level == User::kMaxLevel ? level : level + 1),
                  "a pass leads to the next level, or stays at the last one");
    const int32_t coins = user.Coins.Value();
    succ->ClickNextLevel();
    RunSeconds(world, 6.0);
    fuzz::Require(user.Coins.Value() >= coins, "the bonus never lowers the coins");
    gp = GamePlay::Instance.get();
    fuzz::Require(gp && gp->GameState == GameState::Gaming && gp->CurrentLevel == user.LevelNum(),
                  "the next level is in play");
    return 0;
}
