// The posewall program in a web page: the same game as the desktop's, its options taken from the
// page's URL (the page turns "?autoplay&levels=5" into "--autoplay --levels 5"), its progress, its
// records and its analytics queue in the browser's local storage, its requests through the
// browser's fetch, its frames driven by the browser's animation frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/SaveWatch.h"
#include "app/Startup.h"
#include "app/web/Probe.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "engine/platform/sdl/GlRenderer.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebInput.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/StoredFolder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "layout/MainScene.h"
#include "sdk/adsim/TestAdScreen.h"
#include "sdk/analytics/EventQueue.h"
#include "sdk/analytics/Sender.h"
#include "sdk/common/Records.h"

namespace {

// clang-format off
// The page's one-line message in place of the game (posewallFault is the page script's).
EM_JS(void, posewall_fault, (const char* text), {
    if (typeof posewallFault === "function") posewallFault(UTF8ToString(text)); else console.error(UTF8ToString(text));
});
EM_JS(void, posewall_status, (const char* text), {
    if (typeof posewallStatus === "function") posewallStatus(UTF8ToString(text));
});
EM_JS(void, posewall_in_play, (), {
    if (typeof posewallInPlay === "function") posewallInPlay();
});
// A line over the game that it goes on beneath (an empty text takes it away).
EM_JS(void, posewall_notice, (const char* text), {
    if (typeof posewallNotice === "function") posewallNotice(UTF8ToString(text));
});
// The page's safe-area insets over the canvas's box, CSS pixels: top, right, bottom, left.
EM_JS(void, posewall_safe_area, (double* out), {
    var inset = typeof posewallSafeArea === "function" ? posewallSafeArea() : [0, 0, 0, 0];
    for (var i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = +inset[i] || 0;
});
// A page being left (reload, closed tab, navigation) may not come back: its records are kept then.
EM_JS(void, posewall_on_pagehide, (), {
    window.addEventListener("pagehide", () => {
        Module.posewallLeaving = true;
        Module._posewall_page_leaving();
    });
    // Back from the browser's page cache: the page goes on as if never left.
    window.addEventListener("pageshow", () => { Module.posewallLeaving = false; });
});
// clang-format on

struct Game {
    std::unique_ptr<engine::PrefsStore> prefs;
    std::unique_ptr<app::SaveWatch> saving;
    // Why progress cannot be saved right now; empty while it can.
    std::string savingNotice;
    std::unique_ptr<engine::World> world;
    double last = 0;
    long frames = 0;
    // The bot's outcome stays the page's status once it has played.
    bool autoplayed = false;
    bool inPlay = false;
    // The world's render backend, drawing into the canvas's WebGL 2 context; none while the
    // browser has taken the context away.
    engine::platform::GlRenderer* renderer = nullptr;
    // The bot while it plays: at the page's frame pace, drawn, or (fast) undrawn in slices.
    std::unique_ptr<app::AutoplaySession> bot;
    bool fast = false;
    // Either pauses the application: a hidden tab, a context lost (nothing could be seen).
    bool hidden = false, contextLost = false;
    int drawableW = 0, drawableH = 0;
    // The data folder's files (event logs, the stand-ins' records, the remote configuration's
    // cache) live in the page's memory; their copy in local storage is brought up to date every
    // couple of seconds, when the page is hidden and when it is left.
    std::unique_ptr<engine::StoredFolder> records;
    double recordsSavedAt = 0;
};
Game* g_game = nullptr;

constexpr double kRecordsEverySeconds = 2.0;
// What local storage may hold of one kept file, and of all of them (most browsers give an origin
// about 5 MB, the progress and the analytics queue included).
constexpr size_t kKeptFileBytes = 256 * 1024;
constexpr size_t kKeptBytes = 1024 * 1024;

void SaveRecords(Game& g) {
    if (g.records) g.records->Save();
    g.recordsSavedAt = emscripten_get_now();
}

// What a pause does natively in its paused frames: a hidden page gets no frames, so the queued
// events are sent from here, and the records kept.
void Leaving(Game& g) {
    sdk::analytics::Sender::Flush();
    if (g.world) sdk::analytics::Sender::Update(g.world->time().realtime);
    SaveRecords(g);
}

void Fault(const std::string& text) {
    std::fprintf(stderr, "posewall: %s\n", text.c_str());
    posewall_fault(text.c_str());
}

// The notch rule's safe area: the page's insets over the picture as it is fitted into the canvas,
// in device screen pixels (a bar between an edge and the picture already keeps it clear).
void ReadSafeArea(int w, int h, double cssW, double cssH) {
    double css[4] = {0, 0, 0, 0};
    posewall_safe_area(css);
    const auto v =
        engine::platform::GlRenderer::FitScreen(engine::Screen::width(), engine::Screen::height(), w, h);
    const double sx = cssW > 0 ? w / cssW : 1.0, sy = cssH > 0 ? h / cssH : 1.0;
    auto over = [&](double inset, double scale, int bar) {
        return static_cast<float>(std::max(0.0, inset * scale - bar) / v.scale);
    };
    engine::DeviceProfile p = engine::DeviceProfile::Current();
    p.safeArea = engine::DeviceProfile::Insets{over(css[0], sy, h - v.y - v.height),
                                               over(css[1], sx, w - v.x - v.width), over(css[2], sy, v.y),
                                               over(css[3], sx, v.x)};
    engine::DeviceProfile::SetCurrent(p);
}

// The canvas's drawing buffer follows its box on the page at the screen's pixel density, so the
// picture stays sharp as the page is resized or turned; the safe area follows it.
void SizeCanvas(Game& g) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, static_cast<int>(cssW * ratio + 0.5));
    const int h = std::max(1, static_cast<int>(cssH * ratio + 0.5));
    if (w != g.drawableW || h != g.drawableH) {
        int curW = 0, curH = 0;
        emscripten_get_canvas_element_size("#canvas", &curW, &curH);
        if (curW != w || curH != h) emscripten_set_canvas_element_size("#canvas", w, h);
        ReadSafeArea(w, h, cssW, cssH);
        g.drawableW = w;
        g.drawableH = h;
    }
    if (g.renderer) g.renderer->SetDrawableSize(w, h);
}

// A WebGL 2 context on the canvas, current; empty with the reason when the browser gives none.
std::string MakeContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    // No multisampling, as the desktop window has none: the page draws the same picture, and on a
    // phone's software or low-end GPU path 4 samples cost about half the frame.
    attrs.antialias = EM_FALSE;
    // The finished frame stays readable after it is shown (a page test checks what was drawn).
    attrs.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    if (context <= 0)
        return "this browser gives the page no WebGL 2 context (" + std::to_string(context) + ")";
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        return "the page's WebGL 2 context cannot be made current";
    return {};
}

// After a frame: the store retries what waits, and the page says when progress cannot be saved
// (storage full) until it can again; empty, or why play must stop.
// The line over the game: a lost picture first, then progress that cannot be saved.
void ShowNotice(const Game& g) {
    posewall_notice(g.contextLost
                        ? "The browser took the game's picture away; the game waits until it comes back."
                        : g.savingNotice.c_str());
}

std::string CheckSaving(Game& g) {
    std::string stop = g.saving->AfterFrame();
    if (std::string message = g.saving->TakeMessage(); !message.empty()) {
        std::replace(message.begin(), message.end(), '\n', ' ');
        g.savingNotice = std::move(message);
        ShowNotice(g);
    } else if (!g.savingNotice.empty() && g.prefs->Health() == engine::PrefsHealth::Stored) {
        g.savingNotice.clear();
        ShowNotice(g);
    }
    return stop;
}

// The world's renderer on a new context of the canvas: at the start and when the browser gives a
// lost context back. Its GPU copies are made afresh from the game's own meshes and pictures.
std::string AttachRenderer(Game& g) {
    if (std::string error = MakeContext(); !error.empty()) return error;
    auto renderer = std::make_unique<engine::platform::GlRenderer>(
        engine::BuildSettings::Current().GetString("window.font", POSEWALL_DEFAULT_FONT),
        engine::Resources::Root());
    g.renderer = renderer.get();
    g.world->GetOrAddSystem<engine::RenderSystem>().SetBackend(std::move(renderer));
    SizeCanvas(g);
    return {};
}

// The fast bot draws nothing, so a lost picture does not hold it up.
void UpdatePause(Game& g) {
    g.world->SetApplicationPaused(g.hidden || (g.contextLost && !(g.bot && g.fast)));
}

void Stop(const std::string& why) {
    emscripten_cancel_main_loop();
    Fault(why);
}

// A slice of the fast bot's play per animation frame: short enough that the page stays responsive.
constexpr double kFastSliceMs = 8.0;

void PlayBot(Game& g) {
    bool going = true;
    const double until = emscripten_get_now() + kFastSliceMs;
    do going = g.bot->Step();
    while (going && g.fast && emscripten_get_now() < until);
    if (going) return;
    const int result = g.bot->Finish();
    std::cout.flush();
    g.bot.reset();
    g.autoplayed = true;
    UpdatePause(g);
    // The bot's end is the program's end natively, where what is queued is sent; here the page's
    // event loop sends it in the frames that follow.
    sdk::analytics::Sender::Flush();
    SaveRecords(g);
    posewall_status(result == 0 ? "autoplay done" : "autoplay failed");
    // The page's own frames go on after the bot, saving or not, as a person's play does.
    g.saving = std::make_unique<app::SaveWatch>(g.prefs.get(), false);
    // The fast bot's frames were not drawn; the page's own frames after it are.
    if (!g.renderer && !g.contextLost)
        if (std::string error = AttachRenderer(g); !error.empty()) Stop(error);
}

void Frame() {
    Game& g = *g_game;
    SizeCanvas(g);
    const double now = emscripten_get_now();
    // A hidden page gets no animation frames; on its return the world does not see the gap as one
    // frame (its maximum delta would cap it anyway).
    const double dt = g.last == 0 ? 1.0 / 60.0 : (now - g.last) / 1000.0;
    g.last = now;
    if (g.bot) {
        PlayBot(g);
    } else {
        g.world->Frame(dt);
        std::string stop = app::NoPlayableLevel();
        if (stop.empty()) stop = CheckSaving(g);
        if (!stop.empty()) {
            Stop(stop);
            return;
        }
        if (++g.frames == 1 && !g.autoplayed) posewall_status("playing");
        // The page marks the first frame of play as the desktop's start ends at it.
        if (!g.inPlay && !g.autoplayed && app::InPlay()) {
            g.inPlay = true;
            posewall_in_play();
        }
    }
    if (now - g.recordsSavedAt >= kRecordsEverySeconds * 1000.0) SaveRecords(g);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!g_game || !g_game->world) return EM_TRUE;
    g_game->hidden = e->hidden != 0;
    UpdatePause(*g_game);
    if (e->hidden) Leaving(*g_game);
    if (!e->hidden) g_game->last = 0;
    return EM_TRUE;
}

// The browser takes the context away (a GPU reset, too many contexts, WEBGL_lose_context): the
// renderer and its GPU copies go, the game waits paused with a line saying why, and taking the
// event asks the browser for the context back.
EM_BOOL OnContextLost(int, const void*, void*) {
    Game& g = *g_game;
    g.contextLost = true;
    g.world->GetOrAddSystem<engine::RenderSystem>().SetBackend(nullptr);
    g.renderer = nullptr;
    UpdatePause(g);
    posewall_status("context lost");
    ShowNotice(g);
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    Game& g = *g_game;
    g.contextLost = false;
    // The fast bot draws nothing; its end attaches the renderer.
    if (!(g.bot && g.fast))
        if (std::string error = AttachRenderer(g); !error.empty()) {
            Stop(error);
            return EM_TRUE;
        }
    g.last = 0;
    UpdatePause(g);
    ShowNotice(g);
    posewall_status(g.bot ? "bot playing" : g.autoplayed ? "autoplay done" : "playing");
    return EM_TRUE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void posewall_page_leaving() {
    if (g_game) Leaving(*g_game);
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        Fault("the page's options: " + parsed.error);
        return 2;
    }
    app::Options o = parsed.options;
    engine::DeviceProfile::SetCurrent(o.device);
    engine::Random::InitState(o.seed ? *o.seed : static_cast<uint32_t>(emscripten_random() * 4294967295.0));

    static Game game;
    g_game = &game;
    // The stand-ins' records and the event logs are their files, as natively, in a folder of the
    // page's memory that local storage keeps between visits.
    sdk_common::KeepRecords(false);
    const std::filesystem::path dataDir = "/data";
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (std::string error = app::LoadBuildSettings(o); !error.empty()) {
        Fault(error);
        return 2;
    }
    const std::string identity = engine::Application::Identifier().empty()
                                     ? std::string("posewall")
                                     : engine::Application::Identifier();
    const std::shared_ptr<engine::ItemStore> storage = engine::platform::web::LocalStorageItems();
    game.records = std::make_unique<engine::StoredFolder>(storage, identity + ".data", dataDir,
                                                          kKeptFileBytes, kKeptBytes);
    if (std::string error = game.records->Restore(); !error.empty()) {
        Fault("the browser refuses this page its storage, so progress cannot be kept (" + error + ")");
        return 2;
    }
    // The program's log, as natively, within the share of storage a kept file may have.
    if (std::string error = engine::Log::SetFile(dataDir / "posewall.log", kKeptFileBytes); !error.empty())
        engine::Log::Warning("posewall: " + error);
    engine::PrefsOpenResult opened =
        engine::OpenSnapshotPrefs(engine::platform::web::MakeLocalStorageMedium(identity + ".prefs"));
    if (!opened.store) {
        Fault("the browser refuses this page its storage, so progress cannot be kept (" + opened.error + ")");
        return 2;
    }
    game.prefs = std::move(opened.store);
    // The bot stops as soon as saving fails, rather than play on keeping nothing.
    game.saving = std::make_unique<app::SaveWatch>(game.prefs.get(), o.autoplay);
    if (std::string error = app::ConfigureServices(o, dataDir); !error.empty()) {
        Fault(error);
        return 2;
    }
    engine::PlayerPrefs::SetStore(game.prefs.get());
    game.world = std::make_unique<engine::World>();
    app::NetworkBackends network;
    network.transport = [] { return engine::net::MakeFetchTransport(); };
    network.openQueue = [storage,
                         identity](std::string& error) -> std::shared_ptr<sdk::analytics::EventQueue> {
        return sdk::analytics::OpenItemEventQueue(storage, identity + ".analytics_queue", error);
    };
    if (std::string error = app::ConfigureWorldServices(o, dataDir, network); !error.empty()) {
        Fault(error);
        return 2;
    }
    engine::platform::web::InstallInput("#canvas");
    // The bot plays without sound, as headless.
    if (!o.autoplay)
        engine::AudioSystem::Get().SetBackend(std::make_unique<engine::platform::web::WebAudioBackend>());
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    posewall_on_pagehide();
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_TRUE, OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_TRUE, OnContextRestored);
    // A full-screen ad shows to the person at the page, as at a window; the fast bot, whose frames
    // are not drawn, has them watched as headless.
    game.fast = o.autoplay && o.fast;
    if (!game.fast) adsim::TestAdScreen::Install();
    app::web::InstallProbe();
    // The safe area is known before the first screen is made.
    SizeCanvas(game);
    layout::RegisterScenes();
    engine::SceneManager::LoadScene("Launch");

    if (o.autoplay) {
        // The bot plays in the page's animation frames and reports on the console.
        engine::Log::SetEchoLevel(engine::LogLevel::Warning);
        app::AutoplayOptions play;
        if (o.levels) play.levels = *o.levels;
        if (o.mistakes) play.mistakes = *o.mistakes;
        if (o.seed) play.seed = *o.seed;
        play.reportSaves = o.reportSaves;
        app::AutoplayFrames frames;
        frames.after = [] { return CheckSaving(*g_game); };
        game.bot = std::make_unique<app::AutoplaySession>(*game.world, play, std::cout, std::cerr, frames);
        posewall_status("bot playing");
    }
    // The fast bot's frames are not drawn (in software WebGL they would cost it most of its speed):
    // the renderer comes at its end.
    if (!game.fast)
        if (std::string error = AttachRenderer(game); !error.empty()) {
            Fault(error);
            return 2;
        }
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
