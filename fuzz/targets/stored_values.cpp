// The player's stored counters as an edited store may hold them (any 32-bit value): the game starts
// on them and the program's bot plays a level through to the next one. Every value reads back within
// its range, and the sums made on them (the next level, the coins paid, the session count) stay
// there; the undefined-behaviour sanitizer of the fuzz build catches any sum that overflows.
#include <cstring>
#include <memory>

#include "app/Autoplay.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "game/GamePlay.h"
#include "layout/MainScene.h"
#include "model/AttrName.h"
#include "model/Game.h"
#include "model/User.h"
#include "sdk/adsim/SimProfile.h"
#include "sdk/analytics/Analytics.h"

namespace {

// The stored integers the input sets, four bytes each, in this order.
constexpr const char* kKeys[] = {AttrName::LevelNum,      "Coins",
                                 "analytics.session_num", "PlayCount",
                                 "LevelPlayNew",          "SkinRewardToPlayed",
                                 "LastSkinRewardLevel",   "LevelFirstShowRevive"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    static const bool prepared = [] {
        fuzz::Require(engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()).empty(),
                      "the shipped build settings load");
        fuzz::Require(adsim::SimProfiles::LoadShipped(nullptr), "the shipped ad profiles load");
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
    // What the store held for the level, before the game read it.
    const int32_t storedLevel = engine::PlayerPrefs::GetInt(AttrName::LevelNum, 1);

    engine::Random::InitState(12345);
    // A launch of its own: what a world keeps across scene loads goes with it.
    auto world = std::make_unique<engine::World>();
    engine::SceneManager::LoadScene("Main");

    app::AutoplayOptions options;
    options.levels = 1;
    options.mistakes = 0.0;
    options.shopEvery = 0;
    app::AutoplayBot bot(options);
    // A level without mistakes takes well under two minutes of game time.
    for (int f = 0; f < 120 * 60 && !bot.Finished() && bot.Stuck().empty(); ++f) {
        bot.Tick();
        world->Frame(1.0 / 60.0);
    }
    fuzz::Require(bot.Stuck().empty() && bot.Finished(), "the bot plays the level through to the next");
    const app::AutoplayRun& run = bot.Runs().front();
    fuzz::Require(run.level >= 1 && run.level <= User::kMaxLevel, "the level played is within the range");
    fuzz::Require(storedLevel < 1 || storedLevel > User::kMaxLevel || run.level == storedLevel,
                  "a level within the range is played as stored");
    const User& user = GGame::Game::User();
    fuzz::Require(user.LevelNum() == (run.level == User::kMaxLevel ? run.level : run.level + 1),
                  "a pass leads to the next level, or stays at the last one");
    fuzz::Require(GamePlay::Instance && GamePlay::Instance->CurrentLevel == user.LevelNum(),
                  "the level in play is the player's");
    fuzz::Require(run.coinsAtEnd >= 0 && user.Coins.Value() >= run.coinsAtEnd,
                  "the bonus never lowers the coins");
    fuzz::Require(sdk::analytics::Analytics::SessionNum() >= 1,
                  "the session count goes on from the stored one");
    return 0;
}
