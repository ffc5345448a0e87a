// Start-up against data folders that cannot keep the player's progress, run as a player meets it:
// the built program, its exit code and what it prints.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;
using engine::test::ReadBytes;
using engine::test::TempDir;
using engine::test::WriteBytes;

struct ProgramRun {
    int exitCode;
    std::string output;
};

// Starts the program without waiting for it; Finish waits.
struct Started {
    pid_t pid;
    fs::path output;
};

Started Start(const std::vector<std::string>& args, const fs::path& output) {
    return {testing_support::SpawnProgram(POSEWALL_PROGRAM, args, output), output};
}

ProgramRun Finish(const Started& s) {
    // Generous: a sanitizer build starts slowly on a busy machine.
    const int code = s.pid > 0 ? testing_support::WaitForChild(s.pid, std::chrono::seconds(60)) : -1;
    return {code, ReadBytes(s.output)};
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(DataFolderStartup, FolderThatCannotKeepProgressStopsStartUpWithTheReason) {
    struct Case {
        const char* name;
        // Sets up the temp dir; gives the --data-dir value.
        std::function<std::string(const fs::path& tmp)> place;
        std::vector<std::string> expect;
    };
    std::optional<engine::DataDirLock> held;
    const Case cases[] = {
        {"an empty name",
         [](const fs::path&) { return std::string(); },
         {"--data-dir: the folder name is empty"}},
        {"a file",
         [](const fs::path& tmp) {
             WriteBytes(tmp / "data", "keep me");
             return (tmp / "data").string();
         },
         {"data folder {} is not a folder"}},
        {"below a file",
         [](const fs::path& tmp) {
             WriteBytes(tmp / "file", "keep me");
             return (tmp / "file" / "data").string();
         },
         {"data folder {} cannot be created"}},
        {"a folder in the store's place",
         [](const fs::path& tmp) {
             fs::create_directories(tmp / "data" / "prefs.db");
             return (tmp / "data").string();
         },
         {"preference store {}/prefs.db cannot be used", "unable to open"}},
        {"a folder another copy of the game holds",
         [&held](const fs::path& tmp) {
             auto lock = engine::DataDirLock::Acquire(tmp / "data");
             if (auto* l = std::get_if<engine::DataDirLock>(&lock)) held.emplace(std::move(*l));
             EXPECT_TRUE(held.has_value());
             return (tmp / "data").string();
         },
         {"data folder {} is in use by another running copy of the game (process " +
          std::to_string(::getpid()) + ")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string dir = c.place(tmp.Path());
        const ProgramRun run = Finish(Start({"--data-dir", dir, "--frames", "1"}, tmp.Path() / "output.txt"));
        held.reset();

        EXPECT_EQ(run.exitCode, 2) << run.output;
        // The first part opens the program's own line; the rest are the reason within it.
        for (size_t i = 0; i < c.expect.size(); ++i) {
            std::string part = c.expect[i];
            if (auto at = part.find("{}"); at != std::string::npos) part.replace(at, 2, dir);
            EXPECT_TRUE(Has(run.output, i == 0 ? "posewall: " + part : part)) << run.output;
        }
        EXPECT_FALSE(Has(run.output, "ran 1 frames")) << run.output;
    }
}

TEST(DataFolderStartup, DamagedStoreIsSetAsideAndTheGameGoesOn) {
    TempDir tmp;
    const fs::path dir = tmp.Path() / "data";
    fs::create_directories(dir);
    WriteBytes(dir / "prefs.db", std::string(4096, '\x5a'));
    // Long enough for the launch scene to hand over to the main scene, where the services start.
    const ProgramRun run =
        Finish(Start({"--data-dir", dir.string(), "--frames", "40"}, tmp.Path() / "output.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "preference store " + (dir / "prefs.db").string() + " is damaged"))
        << run.output;
    EXPECT_TRUE(Has(run.output, "moved to " + (dir / "prefs.db.damaged-").string())) << run.output;
    engine::Log::SetEchoToStderr(false);
    engine::PrefsOpenResult store = engine::OpenSqlitePrefs(dir / "prefs.db");
    engine::Log::SetEchoToStderr(true);
    ASSERT_NE(store.store, nullptr) << store.error;
    // Every start stores the player's A/B-test group.
    EXPECT_TRUE(store.store->HasKey("ABTest"));
}

// Waits until the output holds `text`; false when the time ran out first.
bool WaitForOutput(const fs::path& output, const std::string& text, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Has(ReadBytes(output), text)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Writes into a deleted folder succeed and are lost: a run that goes on after it confirms saves
// that are not kept. It stops instead, with one line from the store and a failing status.
TEST(DataFolderWhileRunning, DeletedFolderStopsTheRunAndNothingMoreIsSaidSaved) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // What the output shows once the run is under way.
        const char* running;
    };
    const Case cases[] = {
        {"the bot",
         {"--headless", "--autoplay", "--fast", "--report-saves", "--levels", "100000", "--seed", "3"},
         "saved: level"},
        {"a headless run", {"--headless", "--frames", "100000"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path dir = tmp.Path() / "data";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", dir.string()});
        const fs::path output = tmp.Path() / "output.txt";
        const Started run = Start(args, output);
        ASSERT_TRUE(WaitForOutput(output, c.running, std::chrono::seconds(60))) << ReadBytes(output);
        // Long enough for the main scene to have started saving.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        // The running program may add a file while the folder is being emptied: again until it is gone.
        std::error_code ec;
        for (int tries = 0; tries < 100 && (fs::remove_all(dir, ec), ec); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(ec) << ec.message();
        const ProgramRun ended = Finish(run);

        EXPECT_EQ(ended.exitCode, 1) << ended.output;
        const std::string gone = "preference store " + (dir / "prefs.db").string() + " is gone";
        const size_t said = ended.output.find(gone);
        ASSERT_NE(said, std::string::npos) << ended.output;
        EXPECT_EQ(ended.output.find(gone, said + 1), std::string::npos) << "said more than once";
        EXPECT_EQ(ended.output.find("saved:", said), std::string::npos) << ended.output;
        EXPECT_FALSE(fs::exists(dir / "prefs.db"));
    }
}

// On a disk that fills up while it plays, the bot says so once and stops with a failing status
// rather than play on keeping nothing.
TEST(DataFolderWhileRunning, BotStopsOnceSavingFails) {
    TempDir tmp;
    const fs::path disk = tmp.Path() / "disk";
    const fs::path output = tmp.Path() / "output.txt";
    const std::optional<std::string> said = testing_support::TextFromChild(
        [&]() -> std::string {
            std::string why;
            if (!testing_support::MountSmallDisk(disk, 4 << 20, &why)) return "skip: " + why;
            const pid_t bot = testing_support::SpawnProgram(
                POSEWALL_PROGRAM,
                {"--headless", "--autoplay", "--fast", "--report-saves", "--levels", "100000", "--seed", "5",
                 "--data-dir", (disk / "data").string()},
                output);
            if (!WaitForOutput(output, "saved: level", std::chrono::seconds(60)))
                return "the bot saved nothing";
            // Whatever the store frees by merging its log is taken again at once.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            int status = 0;
            while (::waitpid(bot, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ::kill(bot, SIGKILL);
                    return "the bot played on";
                }
                (void)testing_support::FillDisk(disk / "filler", 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "killed";
        },
        false, std::chrono::seconds(150));
    ASSERT_TRUE(said.has_value());
    if (said->starts_with("skip: ")) GTEST_SKIP() << *said;
    const std::string out = ReadBytes(output);
    EXPECT_EQ(*said, "exit 1") << out;
    const std::string failing = "cannot save (no space left";
    const size_t first = out.find(failing);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(failing, first + 1), std::string::npos) << out;
    EXPECT_TRUE(Has(out, "autoplay stopped: progress can no longer be saved")) << out;
}

TEST(DataFolderStartup, TwoCopiesStartedTogetherOnANewFolderOneRunsOneStops) {
    constexpr int kTrials = 5;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TempDir tmp;
        const fs::path dir = tmp.Path() / "new" / "data";
        // The winner runs two thirds of a second, far longer than the other needs to reach the lock,
        // and past the launch scene into the main scene.
        const std::vector<std::string> args = {"--data-dir", dir.string(), "--frames", "40"};
        const Started a = Start(args, tmp.Path() / "a.txt");
        const Started b = Start(args, tmp.Path() / "b.txt");
        std::vector<ProgramRun> runs = {Finish(a), Finish(b)};
        std::sort(runs.begin(), runs.end(),
                  [](const ProgramRun& x, const ProgramRun& y) { return x.exitCode < y.exitCode; });

        ASSERT_EQ(runs[0].exitCode, 0) << runs[0].output;
        EXPECT_TRUE(Has(runs[0].output, "ran 40 frames")) << runs[0].output;
        EXPECT_FALSE(Has(runs[0].output, "preference store")) << runs[0].output;
        EXPECT_EQ(runs[1].exitCode, 2) << runs[1].output;
        EXPECT_TRUE(Has(runs[1].output, "data folder " + dir.string() + " is in use")) << runs[1].output;
        EXPECT_FALSE(Has(runs[1].output, "ran 40 frames")) << runs[1].output;

        engine::Log::SetEchoToStderr(false);
        engine::PrefsOpenResult store = engine::OpenSqlitePrefs(dir / "prefs.db");
        engine::Log::SetEchoToStderr(true);
        ASSERT_NE(store.store, nullptr) << store.error;
        EXPECT_TRUE(store.store->HasKey("ABTest"));
    }
}

}  // namespace
