// The program against its own local server, as a person runs the two: serve-services on a free port
// of 127.0.0.1 read back from its first line, then a short headless run pointed at it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "sdk/analytics/Analytics.h"
#include "sdk/remoteconfig/RemoteConfig.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

namespace {

// Returns the whole file as text. A file that cannot be opened gives an empty string, so the
// polling loop can start before the server has printed anything.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ServeServicesProgram, TheGameSendsItsEventsAndFetchesItsTemplateFromTheLocalServer) {
    engine::test::TempDir services, game, out;
    testing_support::WriteTestFile(
        services.Path(), "remote_config.json",
        R"({"parameters": {"ad_banner": {"defaultValue": {"value": "{\"default\": \"u\"}"}}}})");
    const std::filesystem::path serverOut = out.Path() / "server.txt";
    const pid_t server = testing_support::SpawnProgram(
        POSEWALL_PROGRAM, {"serve-services", "--data-dir", services.Path().string()}, serverOut);
    ASSERT_GT(server, 0);
    std::smatch m;
    std::string first;
    const std::regex serving("serving on (http://127\\.0\\.0\\.1:[0-9]+)");
    // Polls up to 400 times at 25 ms, about ten seconds. The text is assigned to first inside the
    // condition because the match holds iterators into the searched string, so that string has to
    // outlive the call.
    for (int i = 0; i < 400 && !std::regex_search(first = Read(serverOut), m, serving); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(std::regex_search(first, m, serving)) << first;
    const std::string address = m[1];

    const std::filesystem::path gameOut = out.Path() / "game.txt";
    const pid_t run = testing_support::SpawnProgram(
        POSEWALL_PROGRAM,
        {"--headless", "--frames", "150", "--data-dir", game.Path().string(), "--collector", address,
         "--remote-config", address + "/v1/projects/posewall/remoteConfig"},
        gameOut);
    // The run is waited for before the server is told to stop, so the count the server prints on
    // stopping covers the complete run.
    EXPECT_EQ(testing_support::WaitForChild(run, std::chrono::seconds(60)), 0) << Read(gameOut);
    ::kill(server, SIGTERM);
    EXPECT_EQ(testing_support::WaitForChild(server, std::chrono::seconds(10)), 0);

    // Every event of the run's log reached the server by its exit.
    std::ifstream log(game.Path() / sdk::analytics::Analytics::EventLogFileName);
    size_t lines = 0;
    // The log holds one event a line, so its line count is the number of events the server should
    // have stored.
    for (std::string line; std::getline(log, line);) ++lines;
    EXPECT_GE(lines, 2u);
    // With 7 lines in the log this looks for "stopped; 7 events stored". The words in front of the
    // number keep 7 from matching 17.
    EXPECT_NE(Read(serverOut).find("stopped; " + std::to_string(lines) + " events stored"), std::string::npos)
        << Read(serverOut) << Read(gameOut);
    EXPECT_NE(Read(game.Path() / remoteconfig::kCacheFileName).find("ad_banner"), std::string::npos)
        << "the template fetched is kept for an offline start";
}

}  // namespace
