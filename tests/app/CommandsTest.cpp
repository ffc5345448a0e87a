/*
 * Checks the table of commands and runs the ads sub-command in-process, with its output captured
 * in string streams. Arguments pass through ParseOptions and FindCommand before the command runs,
 * and settings reach it as JSON files on disk.
 */
#include <fstream>
#include <sstream>

#include "app/Commands.h"
#include "tests/ads/AdsFixture.h"

namespace {

class AdsCommand : public ads_test::AdsFixture {
protected:
    // Parses the line as the program does and runs the sub-command it names.
    int Run(const std::vector<std::string>& args) {
        out.str({});
        err.str({});
        app::ParseResult r = app::ParseOptions(args);
        EXPECT_EQ(r.error, "");
        const app::Command* command = app::FindCommand(r.options.command);
        // Differs from the 0 and 2 the tests expect, so a missing command shows up as a wrong
        // status.
        if (!command) return -1;
        return command->run(r.options, out, err);
    }
    // The running test's name is put in front, as in TakesTheBuildSettingsItIsGiven-settings.json,
    // so tests sharing the binary folder don't overwrite each other's files.
    std::string WriteFile(const std::string& name, const std::string& text) {
        std::string path = std::string(POSEWALL_TEST_BINARY_DIR) + "/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::ostringstream out, err;
};

TEST_F(AdsCommand, TakesTheBuildSettingsItIsGiven) {
    auto s = ads_test::TestSettings();
    s["enable_firebase"] = true;
    s["enable_new_interstitial_ruler"] = false;
    const std::string settings = WriteFile("settings.json", nlohmann::json{{"ads", s}}.dump());
    // The file itself is valid JSON, but the string under ad_retry is not, which is what brings
    // out the fallback note expected below.
    const std::string remote = WriteFile("remote.json", R"({"ad_retry": "not json"})");
    ASSERT_EQ(Run({"ads", "--settings", settings, "--country", "br", "--remote", remote}), 0) << err.str();
    const std::string o = out.str();
    EXPECT_NE(o.find("RewardedVideo<Retry>: \"a1,a2,f1,f2,u\" -> AdMob_0  [fallback:"), std::string::npos)
        << o;
    // The older rule reads the analytics switches, and the order lookups' fallback is not its own.
    EXPECT_NE(
        o.find("Interstitial rule: from level 3, more than 15 s after the last one\n  from the analytics "
               "remote switches"),
        std::string::npos)
        << o;
}

TEST_F(AdsCommand, UnreadableSettingsStopItNamingTheFile) {
    // The message is compared whole, so the command's prefix, the path and the final newline are
    // all fixed by this test.
    EXPECT_EQ(Run({"ads", "--settings", "/nonexistent/settings.json"}), 2);
    EXPECT_EQ(err.str(), "posewall ads: build settings /nonexistent/settings.json: file not found\n");
    EXPECT_EQ(out.str(), "");
}

// Compares addresses, so FindCommand must return the table's own entry, not a copy, and two
// entries sharing a name could not both pass. A bare name must also parse without error, so a
// command's missing options can't be rejected by ParseOptions.
TEST(Commands, EveryCommandIsFoundByItsNameAndParsesAlone) {
    EXPECT_EQ(app::FindCommand(""), nullptr);
    EXPECT_EQ(app::FindCommand("nope"), nullptr);
    for (const app::Command& c : app::Commands()) {
        EXPECT_EQ(app::FindCommand(c.name), &c);
        app::ParseResult r = app::ParseOptions({std::string(c.name)});
        EXPECT_EQ(r.error, "") << c.name;
        EXPECT_EQ(r.options.command, c.name);
    }
}

}  // namespace
