// A stop asked of a running program by SIGTERM or SIGINT (a service manager, Ctrl+C): the run ends as
// a clean end does, and a second signal ends it at once.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "app/StopSignal.h"
#include "sdk/analytics/Analytics.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"

namespace {

using engine::test::ReadBytes;
using engine::test::TempDir;
using namespace testing_support;

struct Signal {
    int number;
    const char* name;
};
constexpr Signal kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};

TEST(StopSignal, TheFirstSignalIsNotedAndTheSecondEndsTheProcess) {
    for (const Signal& s : kSignals) {
        SCOPED_TRACE(s.name);
        // 10: the first signal was not noted as asked.
        const pid_t once = ForkChild([&] {
            app::CatchStopSignals();
            std::raise(s.number);
            return app::StopSignal() == s.number ? 0 : 10;
        });
        EXPECT_EQ(WaitForChild(once, std::chrono::seconds(10)), 0);
        // 11: the second signal was swallowed too.
        const pid_t twice = ForkChild([&] {
            app::CatchStopSignals();
            std::raise(s.number);
            std::raise(s.number);
            return 11;
        });
        EXPECT_EQ(WaitForChild(twice, std::chrono::seconds(10)), 128 + s.number);
    }
}

TEST(StopSignal, AHeadlessRunStoppedBySignalEndsItsSessionAndPrintsItsSummary) {
    for (const Signal& s : kSignals) {
        SCOPED_TRACE(s.name);
        TempDir tmp;
        const auto output = tmp.Path() / "out.txt";
        // In real time, so the run is still under way when the signal comes.
        const pid_t pid = SpawnProgram(POSEWALL_PROGRAM,
                                       {"--headless", "--autoplay", "--levels", "1000", "--seed", "4",
                                        "--data-dir", (tmp.Path() / "d").string()},
                                       output);
        ASSERT_GT(pid, 0);
        // The session's first event is written: the game is running.
        const auto events = tmp.Path() / "d" / sdk::analytics::Analytics::EventLogFileName;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ReadBytes(events).find("\"category\":\"user\"") == std::string::npos &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(::kill(pid, s.number), 0);
        EXPECT_EQ(WaitForChild(pid, std::chrono::seconds(30)), 128 + s.number);
        const std::string out = ReadBytes(output);
        EXPECT_NE(out.find(" runs: "), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("posewall: stopped by ") + s.name), std::string::npos) << out;
        const std::string logged = ReadBytes(events);
        const size_t last = logged.rfind('\n', logged.size() - 2);
        ASSERT_NE(last, std::string::npos) << logged;
        EXPECT_NE(logged.find("\"category\":\"session_end\"", last), std::string::npos)
            << logged.substr(last);
    }
}

}  // namespace
