// The level run: loading the largest level with its figure, and one frame in the middle of it while a
// bot drags the pose.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "ads/BannerAd.h"
#include "bench/AllocationCounter.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/net/Http.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/GamePlay.h"
#include "game/Level.h"
#include "game/LevelResource.h"
#include "game/LevelTable_LevelDatas.h"
#include "game/PlayerContral.h"
#include "game/TemplateNames.h"
#include "layout/MainScene.h"
#include "model/Game.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/Sender.h"

namespace {

// The record of table A with the most walls (then the most solid boxes).
int LargestRecord(LevelFile* file = nullptr) {
    // A table that does not load gives -1, as does a table where no record wins below. Both
    // callers test for a negative result and skip the benchmark, and file is then left as it was.
    GameTable::LevelTable_LevelDatas table;
    if (!GameTable::LevelTable_LevelDatas::Load(GameTable::LevelTable_LevelDatas::PathA, table).empty())
        return -1;
    int best = -1;
    size_t bestWalls = 0, bestBoxes = 0;
    for (size_t i = 0; i < table.LevelDatas.size(); ++i) {
        LevelFile f;
        // A level that fails to load is passed over without ending the search, so the result stays
        // an index into LevelDatas and not a count of the levels that loaded.
        if (!LevelResource::Load(table.LevelDatas[i].Name, f).empty()) continue;
        size_t boxes = 0;
        for (const WallData& w : f.walls) boxes += w.solids.size();
        // More walls win, and solid boxes only break a tie. Records of (10 walls, 40 boxes), (12,
        // 30) and (12, 35) end with the third. The comparisons are strict, so the first of two
        // equal records stays, and a level with neither walls nor boxes is never chosen.
        if (f.walls.size() > bestWalls || (f.walls.size() == bestWalls && boxes > bestBoxes)) {
            best = static_cast<int>(i);
            bestWalls = f.walls.size();
            bestBoxes = boxes;
            // Copied whenever best changes, so on return the file belongs to the returned index
            // and the caller need not load it again.
            if (file) *file = f;
        }
    }
    return best;
}

// Ties the log echo to a scope, so that the early returns through SkipWithError turn it on again
// too. The destructor sets it to true whatever it was before.
struct Quiet {
    Quiet() { engine::Log::SetEchoToStderr(false); }
    ~Quiet() { engine::Log::SetEchoToStderr(true); }
};

void BM_LevelLoad(benchmark::State& state) {
    Quiet quiet;
    engine::World world;
    layout::RegisterTemplates();
    LevelFile probe;
    const int record = LargestRecord(&probe);
    if (record < 0) return state.SkipWithError("no level table");
    const std::string name = probe.name;
    // The timed part reads the level file, builds its objects and builds the figure. Clearing up
    // is kept out of the time.
    for (auto _ : state) {
        LevelFile file;
        std::string error = LevelResource::Load(name, file);
        engine::GameObject* level = LevelResource::Instantiate(file, nullptr, &error);
        engine::GameObject* figure = engine::Instantiate(TemplateNames::Player);
        benchmark::DoNotOptimize(level);
        benchmark::DoNotOptimize(figure);
        state.PauseTiming();
        engine::Destroy(level);
        engine::Destroy(figure);
        // A frame of zero length after the two Destroy calls lets the world deal with them before
        // the next load, without moving game time on.
        world.Frame(0.0);
        state.ResumeTiming();
    }
    // The counters describe the level's size, taken from the probe, so that a time can be read
    // against the amount of work behind it.
    size_t boxes = 0;
    for (const WallData& w : probe.walls) boxes += w.solids.size();
    state.counters["walls"] = static_cast<double>(probe.walls.size());
    state.counters["boxes"] = static_cast<double>(boxes);
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

// Drags the pose towards the coming wall's, a few pixels a frame, and keeps the finger moving by a
// pixel once there, as a hand does.
class DragBot {
public:
    explicit DragBot(LevelFile file) : m_file(std::move(file)) {}
    // Needs a running GamePlay with its player and Level set, and a file with at least one wall,
    // because the last index is computed as size() - 1 on an unsigned type.
    void Tick(engine::ScriptedPointer& pointer) {
        GamePlay* gp = GamePlay::Instance.get();
        PlayerContral* figure = gp->player.get();
        Level* level = gp->Level.get();
        // Once the last wall is behind, idx would point past the end, so the bot goes on holding
        // the last wall's pose.
        size_t next = std::min(static_cast<size_t>(level->idx), m_file.walls.size() - 1);
        // The pose difference times playerAnimnum is the drag in pixels. A difference of 5 with a
        // factor of 4 asks for 20, which the clamp cuts to 12, so a large change is spread over
        // several frames.
        float dx = (m_file.walls[next].pose - figure->num) * gp->playerAnimnum;
        dx = std::clamp(dx, -12.f, 12.f);
        // Less than a pixel from the goal, the move becomes +1 and -1 in turn, starting with +1,
        // so the pointer keeps moving but ends where it was after two ticks.
        if (std::abs(dx) < 1.f) dx = (m_flip = !m_flip) ? 1.f : -1.f;
        engine::Vector2 p = pointer.position();
        pointer.MoveTo(p.x + dx, p.y);
    }

private:
    LevelFile m_file;
    bool m_flip = false;
};

// A collector that takes every post but answers only after 100 ms, so that a send is in flight at
// almost every frame.
class SlowCollector {
public:
    SlowCollector() {
        m_http.Post(".*", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            res.set_content(req.path.ends_with("/init") ? R"({"enabled":true,"server_ts":1772366400})" : "{}",
                            "application/json");
        });
        // The port is bound before the thread starts, so Address() is valid as soon as the
        // constructor returns.
        m_port = m_http.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_http.listen_after_bind(); });
    }
    ~SlowCollector() {
        // stop() makes listen_after_bind return, which lets the join finish. Destroying a thread
        // that is still joinable would end the program.
        m_http.stop();
        m_thread.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_http;
    int m_port = 0;
    std::thread m_thread;
};

// sending: the analytics sender posts a long queue to a slow collector all along, every 0.05 s of
// game time; the frame must not wait for it.
void LevelFrame(benchmark::State& state, bool sending) {
    Quiet quiet;
    std::unique_ptr<SlowCollector> collector;
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("posewall-bench-sending-" + std::to_string(::getpid()));
    if (sending) {
        collector = std::make_unique<SlowCollector>();
        std::filesystem::remove_all(dataDir);
        engine::net::HttpClient::SetSharedTransport(engine::net::MakeCurlTransport());
    }
    std::unique_ptr<engine::PrefsStore> prefs = engine::MakeMemoryPrefs();
    engine::PlayerPrefs::SetStore(prefs.get());
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("desktop"));
    if (!engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()).empty())
        return state.SkipWithError("the build settings do not load");
    {
        // The inner scope ends the world before the transport is replaced, the data folder removed
        // and the prefs store detached below.
        engine::World world;
        if (sending) {
            sdk::analytics::SenderOptions o;
            o.CollectorUrl = collector->Address();
            o.GameKey = "0123456789abcdef0123456789abcdef";
            o.SecretKey = "fedcba9876543210fedcba9876543210fedcba98";
            o.DataDir = dataDir;
            // At 60 frames a second, 0.05 s is three frames.
            o.IntervalSeconds = 0.05;
            if (!sdk::analytics::Sender::Start(o).empty())
                return state.SkipWithError("the sender does not start");
            const std::string event = R"({"category":"design","event_id":"bench:event"})";
            for (int i = 0; i < 5000; ++i) sdk::analytics::Sender::Enqueue(event);
        }
        layout::RegisterScenes();
        LevelFile file;
        const int record = LargestRecord(&file);
        if (record < 0) return state.SkipWithError("no level table");
        // Level numbers start at 1 and record indices at 0, so record 0 is level 1.
        GGame::Game::User().SetLevelNum(record + 1);
        engine::SceneManager::LoadScene("Main");
        world.RunFrames(6);
        // The banner's requests and refreshes are the ad layer's frames, measured in the ads benchmarks.
        if (BannerAd* banner = BannerAd::Instance.get()) engine::Destroy(banner->gameObject);
        GamePlay* gp = GamePlay::Instance.get();
        if (!gp || !gp->Level) return state.SkipWithError("the level did not load");

        engine::ScriptedPointer pointer;
        DragBot bot(file);
        const int walls = static_cast<int>(file.walls.size());
        // Untimed: a new run of the level, played by the bot to its middle.
        auto playTo = [&](int passed) {
            pointer.Press(540.f, 500.f);
            world.Frame(1.0 / 60.0);
            // The state is tested as well as the wall count, since a run that ends early would
            // otherwise never reach the count and the loop would not stop.
            while (gp->Level->idx < passed && gp->GameState == GameState::Gaming) {
                bot.Tick(pointer);
                world.Frame(1.0 / 60.0);
            }
        };
        auto replay = [&] {
            // The finger is lifted and a frame run before the restart, so that the Press in the
            // next playTo begins a new touch.
            pointer.Release();
            world.Frame(1.0 / 60.0);
            gp->Restart();
            world.RunFrames(4);
        };
        auto toTheMiddle = [&] { playTo(walls / 2); };
        // One whole run first, so that every buffer of the frame has grown to what the level needs.
        playTo(walls * 3 / 4);
        replay();
        toTheMiddle();
        const engine::PhysicsSystem& physics = world.GetOrAddSystem<engine::PhysicsSystem>();
        bench::AllocationCounter allocations;
        uint64_t steadyAllocs = 0, steadyFrames = 0;
        for (auto _ : state) {
            Level* level = gp->Level.get();
            const int32_t idx = level->idx, gems = level->GemCount, coins = GGame::Game::User().Coins.Value();
            const size_t colliders = physics.ColliderCount();
            bot.Tick(pointer);
            // Read after the bot's tick, so only allocations made inside Frame are counted, though
            // the tick is part of the measured time.
            const uint64_t before = allocations.Count();
            world.Frame(1.0 / 60.0);
            const uint64_t made = allocations.Count() - before;
            // Steady: a frame in which no prop was passed, no gem collected, no coin landed and no
            // prop was hidden.
            if (level->idx == idx && level->GemCount == gems && GGame::Game::User().Coins.Value() == coins &&
                physics.ColliderCount() == colliders) {
                steadyAllocs += made;
                ++steadyFrames;
            }
            // Keeps the timing in the middle of the level. With 40 walls, frames are timed from
            // wall 20 until wall 30, then the run is replayed to wall 20 off the clock.
            if (gp->Level->idx >= walls * 3 / 4 || gp->GameState != GameState::Gaming) {
                state.PauseTiming();
                replay();
                toTheMiddle();
                state.ResumeTiming();
            }
        }
        // Averages over steady frames only, and gives 0 if there were none. The steady_share
        // counter tells how many frames that average rests on.
        state.counters["allocs_per_frame"] = benchmark::Counter(
            steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0.0);
        state.counters["steady_share"] =
            benchmark::Counter(static_cast<double>(steadyFrames) / static_cast<double>(state.iterations()));
        if (sending)
            state.counters["events_sent"] =
                benchmark::Counter(static_cast<double>(5000 - sdk::analytics::Sender::Status().Queued));
    }
    if (sending) {
        engine::net::HttpClient::SetSharedTransport(engine::net::MakeNullTransport());
        std::filesystem::remove_all(dataDir);
    }
    // The store was handed over as a raw pointer, so it is detached before prefs is freed at the
    // end of the function.
    engine::PlayerPrefs::SetStore(nullptr);
}
void BM_LevelFrame(benchmark::State& state) {
    LevelFrame(state, false);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWhileSending(benchmark::State& state) {
    LevelFrame(state, true);
}
BENCHMARK(BM_LevelFrameWhileSending)->Unit(benchmark::kMicrosecond);

}  // namespace
