// The game end to end: a whole level played by the autoplay bot, and a start of the program up to
// its first frame of play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/GamePlay.h"
#include "layout/MainScene.h"
#include "model/Game.h"
#include "sdk/adsim/SimProfile.h"
#include "sdk/analytics/Analytics.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Quiet {
    Quiet() { engine::Log::SetEchoToStderr(false); }
    ~Quiet() { engine::Log::SetEchoToStderr(true); }
};

// A level of table A (the first, one in the middle, the last and largest), from its first press to
// the next level's start: the walls, the bonus stage, the chest, the success screen's coin flight and
// the interstitial on the way, all in game time. The game runs as the program runs it (the phone
// profile, its ad stand-ins and banner), at 60 frames a game second without pacing; realtime_x is
// game seconds per second of wall time.
void BM_AutoplayLevel(benchmark::State& state) {
    Quiet quiet;
    std::unique_ptr<engine::PrefsStore> prefs = engine::MakeMemoryPrefs();
    engine::PlayerPrefs::SetStore(prefs.get());
    engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
    if (!engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()).empty())
        return state.SkipWithError("the build settings do not load");
    {
        engine::World world;
        layout::RegisterScenes();
        const int32_t levelNum = static_cast<int32_t>(state.range(0));
        engine::SceneManager::LoadScene("Main");
        world.RunFrames(6);
        GamePlay* gp = GamePlay::Instance.get();
        if (!gp || !gp->Level) return state.SkipWithError("the level did not load");

        double gameSeconds = 0.0;
        int walls = 0;
        for (auto _ : state) {
            state.PauseTiming();
            GGame::Game::User().SetLevelNum(levelNum);
            gp->Restart();
            world.RunFrames(3);
            app::AutoplayOptions options;
            options.levels = 1;
            options.mistakes = 0.0;
            app::AutoplayBot bot(options);
            const double start = engine::Time::timeAsDouble();
            state.ResumeTiming();
            while (!bot.Finished() && bot.Stuck().empty()) {
                bot.Tick();
                world.Frame(kFrame);
            }
            state.PauseTiming();
            if (!bot.Stuck().empty()) return state.SkipWithError(bot.Stuck().c_str());
            if (!bot.Runs().front().won) return state.SkipWithError("the bot lost the level");
            gameSeconds += engine::Time::timeAsDouble() - start;
            walls = bot.Runs().front().walls;
            state.ResumeTiming();
        }
        state.counters["realtime_x"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
        state.counters["game_s"] = benchmark::Counter(gameSeconds / static_cast<double>(state.iterations()));
        state.counters["walls"] = walls;
    }
    engine::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_AutoplayLevel)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(25)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a start of the program does before the first frame of play, as a returning player meets it:
// the data folder locked and its store opened, the build settings and the stand-ins' profiles read,
// then the launch scene, the main scene with its services, the level tables, the first level and
// its figure. The frames run back to back: the launch scene's half-second wait is game time, not
// work. The world's teardown is not timed.
// One start as above, timed from the data folder's opening to the first frame of play (the
// module resets before and the teardown after are not timed); nothing, with the reason, on failure.
std::optional<double> TimeHeadlessStart(const app::Options& options, int& frames, std::string& error) {
    using clock = std::chrono::steady_clock;
    // A fresh process: no module made yet, no event recorded, profiles to be read.
    const auto began = clock::now();
    auto opened = app::OpenDataFolder(options);
    auto* data = std::get_if<app::DataFolder>(&opened);
    if (!data) return error = std::get<std::string>(opened), std::nullopt;
    if (error = app::ConfigureServices(options, data->dir); !error.empty()) return std::nullopt;
    engine::PlayerPrefs::SetStore(data->prefs.get());
    auto world = std::make_unique<engine::World>();
    if (error = app::ConfigureWorldServices(options, data->dir); !error.empty()) return std::nullopt;
    layout::RegisterScenes();
    engine::SceneManager::LoadScene("Launch");
    frames = 0;
    for (;;) {
        world->Frame(kFrame);
        ++frames;
        GamePlay* gp = GamePlay::Instance.get();
        if ((gp && gp->GameState == GameState::Gaming) || frames > 600) break;
    }
    const double ms = std::chrono::duration<double, std::milli>(clock::now() - began).count();
    if (frames > 600) return error = "play never began", std::nullopt;
    world.reset();
    engine::PlayerPrefs::SetStore(nullptr);
    return ms;
}

void BM_StartToFirstPlayFrame(benchmark::State& state) {
    Quiet quiet;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("posewall-bench-start-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    app::Options options;
    options.dataDir = dir;
    engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
    int frames = 0;
    std::string error;
    for (auto _ : state) {
        const std::optional<double> ms = TimeHeadlessStart(options, frames, error);
        if (!ms) return state.SkipWithError(error.c_str());
        state.SetIterationTime(*ms / 1000.0);
    }
    state.counters["frames"] = frames;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstPlayFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor of a headless start: what no start can skip, done plainly: the data folder locked and
// its store opened, and the JSON files a start reads (the build settings, the stand-ins' profiles,
// both level tables, the first level and its theme: the files a headless start opens) read and
// parsed.
std::optional<double> TimeStartFloor(const app::Options& options, std::string& error) {
    using clock = std::chrono::steady_clock;
    static const char* const kFiles[] = {
        "Settings/build_settings.json",
        "Simulation/ads.json",
        "Simulation/analytics.json",
        "Simulation/attribution.json",
        "Simulation/remoteconfig.json",
        "Table/LevelTable_LevelDatas_a.json",
        "Table/LevelTable_LevelDatas_b.json",
        "Level/Level_001.json",
        "Theme/6.json",
    };
    const auto began = clock::now();
    auto opened = app::OpenDataFolder(options);
    auto* data = std::get_if<app::DataFolder>(&opened);
    if (!data) return error = std::get<std::string>(opened), std::nullopt;
    size_t values = 0;
    for (const char* name : kFiles) {
        const std::optional<std::string> text = engine::ReadFile(engine::Resources::Root() / name);
        if (!text) return error = std::string("cannot read ") + name, std::nullopt;
        values += nlohmann::json::parse(*text).size();
    }
    benchmark::DoNotOptimize(values);
    return std::chrono::duration<double, std::milli>(clock::now() - began).count();
}

// A headless start against its floor, by turns; the time is the start's, start_ms and floor_ms
// are medians and ratio is start_ms / floor_ms.
void BM_StartToFirstPlayFrameToFloor(benchmark::State& state) {
    Quiet quiet;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("posewall-bench-start-floor-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    app::Options options;
    options.dataDir = dir;
    engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
    int frames = 0;
    std::string error;
    std::vector<double> starts, floors;
    for (auto _ : state) {
        const std::optional<double> ms = TimeHeadlessStart(options, frames, error);
        const std::optional<double> plain = ms ? TimeStartFloor(options, error) : std::nullopt;
        if (!plain) return state.SkipWithError(error.c_str());
        starts.push_back(*ms);
        floors.push_back(*plain);
        state.SetIterationTime(*ms / 1000.0);
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double a = starts.empty() ? 0.0 : median(starts), b = floors.empty() ? 0.0 : median(floors);
    state.counters["start_ms"] = a;
    state.counters["floor_ms"] = b;
    state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstPlayFrameToFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

}  // namespace
