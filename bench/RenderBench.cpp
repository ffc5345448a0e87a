// What one frame costs on the GL backend, on Mesa's software renderer in an offscreen 540 x 960
// window: the game's largest level with its HUD, and a level-sized scene of walls built from 2,400 boxes (a
// few materials), a lit and fogged figure, particles, and a HUD canvas (texts, a progress bar, buttons). The
// counter draw_calls is the number of GL draw calls of the frame; identical boxes share one instanced call.
// Each timed frame is waited for until it is drawn (an offscreen swap returns at once); peak_rss_mb is the
// program's peak resident memory over the timed frames. And the program from its start to its first frame.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bench/PeakMemory.h"
#include "bench/PlainGlFloor.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GamePlay.h"
#include "game/Level.h"
#include "game/LevelResource.h"
#include "game/LevelTable_LevelDatas.h"
#include "layout/MainScene.h"
#include "model/AttrName.h"
#include "model/Game.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

engine::RectTransform* Rect(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                            Vector2 size) {
    GameObject* go = GameObject::CreateWith<engine::RectTransform>(name, parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

void BuildLevel() {
    engine::BuildScope build;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform->SetPosition({0.f, 4.f, -8.f});
    cam->transform->LookAt({0.f, 1.5f, 6.f});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->farClipPlane = 120.f;
    GameObject* light = GameObject::Create("Light");
    light->transform->SetEulerAngles({50.f, -30.f, 0.f});
    light->AddComponent<engine::Light>();
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::RenderSettings::SetFogStartDistance(18.f);
    engine::RenderSettings::SetFogEndDistance(60.f);
    engine::RenderSettings::SetFogColor(Color::FromBytes(170, 200, 240));

    // Shared materials, as level props use them.
    auto wall = std::make_shared<engine::Material>();
    wall->SetColor(Color::FromBytes(70, 150, 235));
    auto edge = std::make_shared<engine::Material>();
    edge->SetColor(Color::FromBytes(40, 90, 170));
    auto ground = std::make_shared<engine::Material>();
    ground->SetColor(Color::FromBytes(230, 225, 210));
    // 24 walls of 10 x 10 boxes with a cut-out: 2,400 boxes less the holes, plus edges.
    int boxes = 0;
    for (int w = 0; w < 24; ++w)
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                const bool hole = x >= 4 && x <= 5 && y >= 1 && y <= 6;
                GameObject* b = engine::CreatePrimitive(engine::PrimitiveType::Cube);
                b->transform->SetPosition({-2.25f + x * 0.5f, 0.25f + y * 0.5f, 6.f + w * 4.f});
                b->transform->SetLocalScale({0.48f, 0.48f, hole ? 0.05f : 0.3f});
                b->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(hole ? edge : wall);
                ++boxes;
            }
    GameObject* floor = engine::CreatePrimitive(engine::PrimitiveType::Plane);
    floor->transform->SetPosition({0.f, 0.f, 40.f});
    floor->transform->SetLocalScale({1.f, 1.f, 10.f});
    floor->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(ground);
    // The figure: a few primitives of its own colour, and a glass copy.
    auto figure = std::make_shared<engine::Material>();
    figure->SetColor(Color::FromBytes(255, 150, 60));
    auto glass = std::make_shared<engine::Material>("Transparent");
    glass->SetColor(Color::FromBytes(230, 80, 70, 140));
    glass->renderQueue = 3000;
    const engine::PrimitiveType parts[] = {engine::PrimitiveType::Capsule, engine::PrimitiveType::Sphere,
                                           engine::PrimitiveType::Cylinder, engine::PrimitiveType::Cylinder};
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < 4; ++i) {
            GameObject* p = engine::CreatePrimitive(parts[i]);
            p->transform->SetPosition({copy * 1.5f - 0.75f, 0.6f + i * 0.4f, 1.f + copy * 3.f});
            p->transform->SetLocalScale({0.4f, 0.4f, 0.4f});
            p->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(copy ? glass : figure);
        }
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform->SetPosition({0.f, 1.f, 2.f});
    auto* ps = sparks->AddComponent<engine::ParticleSystem>();
    ps->emissionRate = 200.f;
    ps->startLifetime = 1.f;
    ps->startSpeed = 1.f;
    ps->startSize = 0.1f;
    sparks->AddComponent<engine::ParticleSystemRenderer>();

    // The HUD: level label, coins, progress bar, a pause button.
    GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080.f, 1920.f};
    auto* label = Rect("Level", canvas->transform, {0.5f, 1.f}, {0.f, -170.f}, {600.f, 100.f});
    label->gameObject->AddComponent<engine::Text>()->text = "LEVEL 12";
    label->gameObject->GetComponent<engine::Text>()->fontSize = 72;
    auto* bar = Rect("Bar", canvas->transform, {0.5f, 1.f}, {0.f, -270.f}, {700.f, 40.f});
    bar->gameObject->AddComponent<engine::Image>()->color = Color::FromBytes(255, 255, 255, 90);
    auto* fill = Rect("Fill", bar, {0.5f, 0.5f}, {}, {700.f, 40.f});
    auto* img = fill->gameObject->AddComponent<engine::Image>();
    img->type = engine::Image::Type::Filled;
    img->fillMethod = engine::Image::FillMethod::Horizontal;
    img->SetFillAmount(0.4f);
    auto* coins = Rect("Coins", canvas->transform, {0.f, 1.f}, {180.f, -170.f}, {280.f, 100.f});
    coins->gameObject->AddComponent<engine::Image>()->color = Color::FromBytes(255, 205, 40);
    auto* count = Rect("Count", coins, {0.5f, 0.5f}, {40.f, 0.f}, {160.f, 90.f});
    count->gameObject->AddComponent<engine::Text>()->text = "1234";
    count->gameObject->GetComponent<engine::Text>()->fontSize = 60;
    auto* pause = Rect("Pause", canvas->transform, {1.f, 1.f}, {-110.f, -170.f}, {140.f, 140.f});
    pause->gameObject->AddComponent<engine::Image>()->color = Color::FromBytes(255, 200, 60);
    pause->gameObject->AddComponent<engine::Button>();
    auto* guide = Rect("Guide", canvas->transform, {0.5f, 0.22f}, {}, {900.f, 120.f});
    guide->gameObject->AddComponent<engine::Text>()->text = "DRAG TO FIT THE WALL";
    guide->gameObject->GetComponent<engine::Text>()->fontSize = 64;
}

void BM_RenderBoxesAndHud(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::DeviceProfile device = *engine::DeviceProfile::Named("android");
    device.screenWidth = 540;
    device.screenHeight = 960;
    engine::DeviceProfile::SetCurrent(device);
    engine::platform::WindowOptions o;
    o.offscreen = true;
    o.vsync = false;
    o.width = 540;
    o.height = 960;
    o.fontFile = POSEWALL_DEFAULT_FONT;
    auto opened = engine::platform::SdlWindow::Open(o);
    if (auto* error = std::get_if<std::string>(&opened)) {
        state.SkipWithError(error->c_str());
        return;
    }
    auto window = std::move(std::get<std::unique_ptr<engine::platform::SdlWindow>>(opened));
    {
        engine::World world;
        world.GetOrAddSystem<engine::RenderSystem>().SetBackend(window->TakeBackend());
        BuildLevel();
        // Warm: meshes uploaded, glyphs rasterised, particles running.
        auto frame = [&] {
            window->BeginFrame();
            world.Frame(1.0 / 60.0);
            window->Present();
            // A frame is timed until it is drawn: offscreen the swap returns at once.
            window->Finish();
        };
        for (int i = 0; i < 30; ++i) frame();
        bench::ResetPeakResident();
        for (auto _ : state) frame();
        state.counters["draw_calls"] = window->renderer().lastDrawCalls();
        state.counters["peak_rss_mb"] = bench::PeakResidentMb();
        state.SetLabel(window->glRenderer());
        world.GetOrAddSystem<engine::RenderSystem>().SetBackend(nullptr);
    }
}
BENCHMARK(BM_RenderBoxesAndHud)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The program from its start to its first frame of play shown, in an offscreen 540 x 960 window on
// the software renderer: a run of --exit-on-play, timed from the spawn to the moment it says play
// began (said once that frame is wholly drawn). The counter whole_process_ms times the same run to
// its exit, teardown included.
struct StartTimes {
    double toPlay = 0.0;  // seconds
    double toExit = 0.0;  // seconds
};

// One start of the program with its output read as it comes: the time to its saying play began,
// and to its exit; nothing, with what it said in error, when it failed or never reached play.
std::optional<StartTimes> TimeStart(std::vector<char*>& argv, std::vector<char*>& envp, std::string& error) {
    using clock = std::chrono::steady_clock;
    int out[2];
    if (pipe(out) != 0) {
        error = "no pipe";
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto began = clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        error = "cannot start the program";
        return std::nullopt;
    }
    std::string said;
    std::optional<clock::time_point> shown;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<size_t>(n));
        if (!shown && said.find("play began at frame") != std::string::npos) shown = clock::now();
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto ended = clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !shown) {
        error = "the program did not reach play: " + said;
        return std::nullopt;
    }
    return StartTimes{std::chrono::duration<double>(*shown - began).count(),
                      std::chrono::duration<double>(ended - began).count()};
}

void BM_WindowStartToFirstFrame(benchmark::State& state) {
    const std::string dataDir = "/tmp/posewall-bench-start-" + std::to_string(::getpid());
    std::vector<std::string> args = {POSEWALL_PROGRAM, "--exit-on-play", "--seed",   "1",
                                     "--data-dir",     dataDir,          "--screen", "540x960"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "HOME=/tmp"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string error;
    // One start not timed: it makes the data folder and its store, as only a first start does.
    if (!TimeStart(argv, envp, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double whole = 0.0;
    for (auto _ : state) {
        const std::optional<StartTimes> times = TimeStart(argv, envp, error);
        if (!times) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(times->toPlay);
        whole += times->toExit * 1000.0;
    }
    state.counters["whole_process_ms"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_WindowStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

double MedianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The program's start to its first frame of play against the plainest window start (bench/floor:
// SDL2 offscreen, a GL 3.3 core context through epoxy, one SDL2_ttf text, one frame drawn and
// finished), the two started by turns so the machine's noise falls on both alike. The time is the
// program's; start_ms and floor_ms are medians, ratio is start_ms / floor_ms.
void BM_WindowStartToFloor(benchmark::State& state) {
    const std::string dataDir = "/tmp/posewall-bench-start-floor-" + std::to_string(::getpid());
    std::vector<std::string> args = {POSEWALL_PROGRAM, "--exit-on-play", "--seed",   "1",
                                     "--data-dir",     dataDir,          "--screen", "540x960"};
    std::vector<std::string> floorArgs = {POSEWALL_START_FLOOR, POSEWALL_DEFAULT_FONT};
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (std::string& a : strings) out.push_back(a.data());
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argv = pointers(args), floorArgv = pointers(floorArgs);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "HOME=/tmp"};
    std::vector<char*> envp = pointers(env);
    std::string error;
    if (!TimeStart(argv, envp, error) || !TimeStart(floorArgv, envp, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> starts, floors;
    for (auto _ : state) {
        const std::optional<StartTimes> ours = TimeStart(argv, envp, error);
        const std::optional<StartTimes> plain = ours ? TimeStart(floorArgv, envp, error) : std::nullopt;
        if (!ours || !plain) {
            state.SkipWithError(error.c_str());
            break;
        }
        starts.push_back(ours->toPlay * 1000.0);
        floors.push_back(plain->toPlay * 1000.0);
        state.SetIterationTime(ours->toPlay);
    }
    const double a = MedianOf(starts), b = MedianOf(floors);
    state.counters["start_ms"] = a;
    state.counters["floor_ms"] = b;
    state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_WindowStartToFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

namespace {

// The largest level of the first table (the most solid boxes in its walls), as its level number.
int LargestLevel(size_t& boxes) {
    GameTable::LevelTable_LevelDatas table;
    if (!GameTable::LevelTable_LevelDatas::Load(GameTable::LevelTable_LevelDatas::PathA, table).empty())
        return 1;
    int best = 1;
    boxes = 0;
    for (size_t i = 0; i < table.LevelDatas.size(); ++i) {
        LevelFile file;
        if (!LevelResource::Load(table.LevelDatas[i].Name, file).empty()) continue;
        size_t n = 0;
        for (const WallData& w : file.walls) n += w.solids.size();
        if (n > boxes) {
            boxes = n;
            best = static_cast<int>(i) + 1;
        }
    }
    return best;
}

// The largest level in play with its HUD, on the software renderer in an offscreen 540 x 960 window:
// the main scene as the program runs it, the level waiting for the first press, warmed up. Runs
// body(window, world, frame, boxes), frame() drawing one frame and waiting until it is drawn;
// wrap, when given, wraps the window's backend.
template <class Body>
void WithLevelInWindow(
    benchmark::State& state, Body body,
    std::function<std::unique_ptr<engine::RenderBackend>(std::unique_ptr<engine::RenderBackend>)> wrap =
        nullptr) {
    engine::Log::SetEchoToStderr(false);
    engine::DeviceProfile device = *engine::DeviceProfile::Named("android");
    device.screenWidth = 540;
    device.screenHeight = 960;
    engine::DeviceProfile::SetCurrent(device);
    if (!engine::BuildSettings::Current().Load(engine::BuildSettings::DefaultPath()).empty()) {
        state.SkipWithError("the build settings cannot be read");
        return;
    }
    engine::platform::WindowOptions o;
    o.offscreen = true;
    o.vsync = false;
    o.width = 540;
    o.height = 960;
    o.fontFile = POSEWALL_DEFAULT_FONT;
    o.assetsRoot = engine::Resources::Root();
    auto opened = engine::platform::SdlWindow::Open(o);
    if (auto* error = std::get_if<std::string>(&opened)) {
        state.SkipWithError(error->c_str());
        return;
    }
    auto window = std::move(std::get<std::unique_ptr<engine::platform::SdlWindow>>(opened));
    auto prefs = engine::MakeMemoryPrefs();
    engine::PlayerPrefs::SetStore(prefs.get());
    size_t boxes = 0;
    engine::PlayerPrefs::SetInt(AttrName::LevelNum, LargestLevel(boxes));
    {
        engine::World world;
        std::unique_ptr<engine::RenderBackend> backend = window->TakeBackend();
        if (wrap) backend = wrap(std::move(backend));
        world.GetOrAddSystem<engine::RenderSystem>().SetBackend(std::move(backend));
        layout::RegisterScenes();
        engine::SceneManager::LoadScene("Main");
        auto frame = [&] {
            window->BeginFrame();
            world.Frame(1.0 / 60.0);
            window->Present();
            window->Finish();
        };
        for (int i = 0;
             i < 240 && !(GamePlay::Instance && GamePlay::Instance->GameState == GameState::Gaming &&
                          GamePlay::Instance->Level);
             ++i)
            frame();
        if (!GamePlay::Instance || !GamePlay::Instance->Level) {
            state.SkipWithError("no level came up");
        } else {
            for (int i = 0; i < 30; ++i) frame();
            body(*window, world, frame, boxes);
        }
        world.GetOrAddSystem<engine::RenderSystem>().SetBackend(nullptr);
    }
    engine::PlayerPrefs::SetStore(nullptr);
}

// One frame of the largest level in play with its HUD.
void BM_RenderLevelFrame(benchmark::State& state) {
    WithLevelInWindow(state,
                      [&](engine::platform::SdlWindow& window, engine::World&, auto& frame, size_t boxes) {
                          bench::ResetPeakResident();
                          for (auto _ : state) frame();
                          state.counters["draw_calls"] = window.renderer().lastDrawCalls();
                          state.counters["peak_rss_mb"] = bench::PeakResidentMb();
                          state.counters["wall_boxes"] = static_cast<double>(boxes);
                      });
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same level frame against its floor (bench/PlainGlFloor.h: the frame's own draw items, dumped
// from it, drawn by the plainest GL program), the two interleaved frame by frame in one process so
// the machine's noise falls on both alike. The time is the level frame's; level_ms and floor_ms
// are medians, ratio is level_ms / floor_ms.
void BM_RenderLevelFrameToFloor(benchmark::State& state) {
    bench::FrameDump dump;
    bench::DumpingBackend* dumper = nullptr;
    auto wrap = [&](std::unique_ptr<engine::RenderBackend> inner) -> std::unique_ptr<engine::RenderBackend> {
        auto d = std::make_unique<bench::DumpingBackend>(std::move(inner));
        dumper = d.get();
        return d;
    };
    WithLevelInWindow(
        state,
        [&](engine::platform::SdlWindow& window, engine::World&, auto& frame, size_t) {
            dumper->Arm(&dump);
            frame();
            SDL_Window* ours = SDL_GL_GetCurrentWindow();
            SDL_GLContext ourContext = SDL_GL_GetCurrentContext();
            std::string error;
            auto floor = bench::PlainGlFloor::Open(dump, 540, 960, error);
            if (!floor) {
                state.SkipWithError(error.c_str());
                SDL_GL_MakeCurrent(ours, ourContext);
                return;
            }
            for (int i = 0; i < 30; ++i) floor->Frame();
            std::vector<double> level, plain;
            using clock = std::chrono::steady_clock;
            for (auto _ : state) {
                SDL_GL_MakeCurrent(ours, ourContext);
                const auto a = clock::now();
                frame();
                const auto b = clock::now();
                floor->MakeCurrent();
                floor->Frame();
                const auto c = clock::now();
                level.push_back(std::chrono::duration<double, std::milli>(b - a).count());
                plain.push_back(std::chrono::duration<double, std::milli>(c - b).count());
                state.SetIterationTime(level.back() / 1000.0);
            }
            const double l = MedianOf(level), p = MedianOf(plain);
            state.counters["level_ms"] = l;
            state.counters["floor_ms"] = p;
            state.counters["ratio"] = p > 0.0 ? l / p : 0.0;
            state.counters["floor_draw_calls"] = floor->lastDrawCalls();
            state.counters["triangles"] = static_cast<double>(dump.triangles);
            floor.reset();
            SDL_GL_MakeCurrent(ours, ourContext);
            state.counters["draw_calls"] = window.renderer().lastDrawCalls();
        },
        wrap);
}
BENCHMARK(BM_RenderLevelFrameToFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

}  // namespace
