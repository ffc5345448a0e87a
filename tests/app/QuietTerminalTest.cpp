// What a game run prints, as a player meets it: the terminal keeps to what a user must act on and the
// run's own report; the debug lines of the game go to the log file in the data folder, and to the
// terminal as well only when asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"

namespace {

using engine::test::ReadBytes;
using engine::test::TempDir;

constexpr const char* kDebugLines[] = {"Android lang: en_US", "IsCommandCenterReady false",
                                       "onCommandCenterUpdate"};

TEST(QuietTerminal, DebugLinesGoToTheLogFileAndToTheTerminalOnlyWhenVerbose) {
    struct Case {
        std::vector<std::string> extra;
        bool debugOnTerminal;
    };
    for (const Case& c : {Case{{}, false}, Case{{"--verbose"}, true}}) {
        SCOPED_TRACE(c.debugOnTerminal ? "verbose" : "quiet");
        TempDir tmp;
        const auto data = tmp.Path() / "d";
        std::vector<std::string> args = {"--headless", "--frames", "200", "--data-dir", data.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const pid_t pid = testing_support::SpawnProgram(POSEWALL_PROGRAM, args, tmp.Path() / "out.txt");
        ASSERT_EQ(testing_support::WaitForChild(pid, std::chrono::seconds(60)), 0);
        const std::string terminal = ReadBytes(tmp.Path() / "out.txt");
        const std::string file = ReadBytes(data / "posewall.log");
        EXPECT_NE(terminal.find("posewall: ran 200 frames"), std::string::npos) << terminal;
        // The ad adapters' loaded events are the SDK's to keep: no warning of a rejected action.
        EXPECT_EQ(terminal.find("would reject"), std::string::npos) << terminal;
        for (const char* line : kDebugLines) {
            EXPECT_NE(file.find(line), std::string::npos) << line;
            EXPECT_EQ(terminal.find(line) != std::string::npos, c.debugOnTerminal) << line << "\n"
                                                                                   << terminal;
        }
    }
}

}  // namespace
