// The posewall program: the game in a window or headless, and the tools that share its code.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/Autoplay.h"
#include "app/Commands.h"
#include "app/Frontend.h"
#include "app/Options.h"
#include "app/SaveWatch.h"
#include "app/Startup.h"
#include "app/StopSignal.h"
#include "app/replay/RunTape.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "layout/MainScene.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/Sender.h"
#include "sdk/common/Records.h"
#include "sdk/notifications/LocalNotifications.h"

namespace {

// The log file of a game run, in its data folder: every line of the log, the debug lines with them.
constexpr const char* kLogFileName = "posewall.log";

// A line of the run's own report (what it did, how far it got): on the terminal always, and in the log
// file with the rest.
void Say(const std::string& text) {
    if (engine::Log::EchoLevel() > engine::LogLevel::Info) std::fprintf(stderr, "%s\n", text.c_str());
    engine::Log::Info(text);
}

// After a frame: why the run must stop for the sake of the player's progress (empty while it goes
// on), the window told first.
std::string CheckSaving(app::SaveWatch& watch, app::Frontend& frontend) {
    std::string stop = watch.AfterFrame();
    if (std::string message = watch.TakeMessage(); !message.empty()) frontend.ShowMessage(message);
    return stop;
}

// Frames of 1/60 s back to back until the first one in play, which is shown (and pictured with
// --screenshot) before the exit. 1 when play never begins.
int RunUntilPlay(engine::World& world, app::Frontend& frontend, app::SaveWatch& saving) {
    constexpr int kMaxFrames = 600;
    for (int ran = 1; ran <= kMaxFrames; ++ran) {
        if (app::StopSignal() || !frontend.BeginFrame()) return 0;
        world.Frame(1.0 / 60.0);
        if (std::string none = app::NoPlayableLevel(); !none.empty()) {
            std::fprintf(stderr, "posewall: %s\n", none.c_str());
            return 2;
        }
        const bool playing = app::InPlay();
        std::string error = frontend.EndFrame(playing);
        if (error.empty()) error = CheckSaving(saving, frontend);
        if (!error.empty()) {
            std::fprintf(stderr, "posewall: %s\n", error.c_str());
            return 1;
        }
        if (playing) {
            // Shown is drawn: offscreen a swap waits for nothing.
            frontend.FinishFrame();
            Say("posewall: play began at frame " + std::to_string(ran));
            return 0;
        }
    }
    std::fprintf(stderr, "posewall: play did not begin in %d frames\n", kMaxFrames);
    return 1;
}

int RunGame(app::Options o) {
    // Caught before anything is opened: a stop asked for at any moment ends the run as a clean end does.
    app::CatchStopSignals();
    // The terminal shows what a user must act on; the debug lines go to the log file (and with
    // --verbose to the terminal too).
    engine::Log::SetEchoLevel(o.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    // A replay sets the run's options from its recording; a recording makes sure the run is seeded.
    auto taped = app::RunTape::Open(o);
    if (auto* error = std::get_if<std::string>(&taped)) {
        std::fprintf(stderr, "posewall: %s\n", error->c_str());
        return 2;
    }
    app::RunTape& tape = *std::get<std::unique_ptr<app::RunTape>>(taped);
    engine::DeviceProfile::SetCurrent(o.device);
    // Folders the run needs are checked before it starts, not found missing after it.
    if (o.assetsDir)
        if (std::string problem = app::FolderProblem("--assets", *o.assetsDir); !problem.empty()) {
            std::fprintf(stderr, "posewall: %s\n", problem.c_str());
            return 2;
        }
    if (o.screenshot)
        if (std::string problem = app::FolderProblem(
                "--screenshot " + o.screenshot->string() + ": its folder", o.screenshot->parent_path());
            !problem.empty()) {
            std::fprintf(stderr, "posewall: %s\n", problem.c_str());
            return 2;
        }
    if (o.assetsDir) engine::Resources::SetRoot(*o.assetsDir);
    engine::Random::InitState(o.seed ? *o.seed : static_cast<uint32_t>(std::random_device{}()));

    auto opened = app::OpenDataFolder(o);
    if (auto* error = std::get_if<std::string>(&opened)) {
        std::fprintf(stderr, "posewall: %s\n", error->c_str());
        return 2;
    }
    app::DataFolder& data = std::get<app::DataFolder>(opened);
    if (std::string error = engine::Log::SetFile(data.dir / kLogFileName); !error.empty())
        engine::Log::Warning("posewall: " + error);
    // The stand-ins' files are the program's record of what it asked of them; memory keeps none.
    sdk_common::KeepRecords(false);
    const std::filesystem::path& dataDir = data.dir;
    if (std::string error = tape.Begin(data); !error.empty()) {
        std::fprintf(stderr, "posewall: %s\n", error.c_str());
        return 2;
    }
    if (std::string error = app::ConfigureServices(o, dataDir); !error.empty()) {
        std::fprintf(stderr, "posewall: %s\n", error.c_str());
        return 2;
    }
    auto made = app::Frontend::Create(o);
    if (auto* error = std::get_if<std::string>(&made)) {
        std::fprintf(stderr, "posewall: %s\n", error->c_str());
        return 2;
    }
    app::Frontend& frontend = *std::get<std::unique_ptr<app::Frontend>>(made);
    engine::PlayerPrefs::SetStore(data.prefs.get());
    // The bot plays on only while what it plays is kept.
    app::SaveWatch saving(data.prefs.get(), o.autoplay);

    int result = 0;
    {
        engine::World world;
        if (std::string error = app::ConfigureWorldServices(o, dataDir); !error.empty()) {
            std::fprintf(stderr, "posewall: %s\n", error.c_str());
            return 2;
        }
        frontend.Attach(world);
        tape.Attach(world, frontend.windowed());
        layout::RegisterScenes();
        engine::SceneManager::LoadScene("Launch");

        if (o.autoplay) {
            app::AutoplayOptions play;
            if (o.levels) play.levels = *o.levels;
            if (o.mistakes) play.mistakes = *o.mistakes;
            if (o.seed) play.seed = *o.seed;
            play.reportSaves = o.reportSaves;
            play.reportMemory = o.reportMemory;
            // In a window the bot is seen playing.
            app::AutoplayFrames shown;
            shown.before = tape.BeforeFrame([&frontend] { return frontend.BeginFrame(); });
            shown.after = [&frontend, &tape, &saving] {
                std::string error = tape.AfterFrame();
                if (error.empty()) error = frontend.EndFrame(false);
                return error.empty() ? CheckSaving(saving, frontend) : error;
            };
            result = app::RunAutoplay(world, play, o.fast, tape.Report(std::cout), std::cerr, shown);
        } else if (o.exitOnPlay) {
            result = RunUntilPlay(world, frontend, saving);
        } else {
            // A window runs until it is closed; headless runs and pictures end by themselves.
            std::optional<int> frames = o.frames;
            // A picture of a named screen waits for it: a minute offscreen, where nothing else can
            // end the run, and for as long as a person plays in a window.
            if (!frames && o.screenshotOn && frontend.offscreen()) frames = 3600;
            if (!frames && !o.screenshotOn && (!frontend.windowed() || o.screenshot)) frames = 120;
            using clock = std::chrono::steady_clock;
            const auto frameTime = std::chrono::microseconds(16667);
            auto last = clock::now();
            auto next = last + frameTime;
            int ran = 0;
            while (!frames || ran < *frames) {
                if (app::StopSignal() || !tape.BeforeFrame() || !frontend.BeginFrame()) break;
                auto now = clock::now();
                world.Frame(tape.FrameLength(std::chrono::duration<double>(now - last).count()));
                last = now;
                ++ran;
                if (std::string none = app::NoPlayableLevel(); !none.empty()) {
                    std::fprintf(stderr, "posewall: %s\n", none.c_str());
                    result = 2;
                    break;
                }
                std::string error = tape.AfterFrame();
                if (error.empty()) error = frontend.EndFrame(frames && ran == *frames);
                if (error.empty()) error = CheckSaving(saving, frontend);
                if (!error.empty()) {
                    std::fprintf(stderr, "posewall: %s\n", error.c_str());
                    result = 1;
                    break;
                }
                std::this_thread::sleep_until(next);
                // A frame that ran long is not made up for by a burst of short ones.
                next = std::max(next + frameTime, clock::now());
            }
            Say("posewall: ran " + std::to_string(ran) + " frames");
        }
        // A clean end (the last frame, or the window closed): the session ends with its length now,
        // not at the next start.
        if (sdk::analytics::Analytics::IsInitialized()) sdk::analytics::Analytics::EndSession();
        // What is queued goes out now, if the collector answers soon; the rest waits in the queue.
        sdk::analytics::Sender::FlushAndWait(3.0);
        result = tape.Finish(result, std::cerr);
        if (const int signal = app::StopSignal(); signal != 0) {
            std::fprintf(stderr, "posewall: stopped by %s\n", app::StopSignalName(signal));
            result = 128 + signal;
        }
        frontend.Detach(world);
        if (std::string missed = frontend.MissedPicture(); !missed.empty() && result == 0) {
            std::fprintf(stderr, "posewall: %s\n", missed.c_str());
            result = 1;
        }
    }
    engine::PlayerPrefs::SetStore(nullptr);
    data.prefs->SaveWaiting();
    if (const int lost = data.prefs->FailedChanges(); lost > 0) {
        engine::Log::Error("posewall: " + std::to_string(lost) +
                           " preference changes of this session were not saved");
        result = 1;
    }
    engine::Log::SetFile({});
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "posewall: %s\n\n%s", parsed.error.c_str(), parsed.usage.c_str());
        return 2;
    }
    if (!parsed.output.empty()) {
        std::fputs(parsed.output.c_str(), stdout);
        return 0;
    }
    const app::Options& o = parsed.options;
    if (o.listNotifications) {
        std::filesystem::path dataDir = o.dataDir ? *o.dataDir : engine::DefaultDataDir();
        std::vector<std::string> lines;
        if (std::string error = local_notifications::ListScheduled(dataDir, lines); !error.empty()) {
            std::fprintf(stderr, "posewall: %s\n", error.c_str());
            return 2;
        }
        if (lines.empty()) std::puts("no reminders scheduled");
        for (const std::string& line : lines) std::puts(line.c_str());
        return 0;
    }
    if (const app::Command* command = app::FindCommand(o.command))
        return command->run(o, std::cout, std::cerr);
    return RunGame(o);
}
