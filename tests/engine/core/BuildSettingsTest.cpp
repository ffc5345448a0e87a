/*
 * Tests reading settings from JSON text or a file and looking values up by dotted keys. Loading
 * returns an error text, empty on success, and a failed load leaves the earlier settings in place.
 * The getters do not fail: a missing or wrongly typed value gives the caller's default, and a
 * wrong type is logged once per key until the next load. The log tests capture the lines and
 * switch the echo to stderr off while they run.
 */
#include "engine/core/BuildSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::BuildSettings;

// One bad file and a fragment its error message must contain.
struct LoadRow {
    std::optional<std::string> text;  // none: the file does not exist
    const char* error;
};

// Each row starts from settings that hold one known value. After the failed load that value must
// still be there, so a loader must not clear or replace its data before the new text has passed
// all checks.
TEST(BuildSettingsTest, MissingOrMalformedFilesAreClearErrorsThatKeepTheOldSettings) {
    engine::test::TempDir dir;
    const std::vector<LoadRow> table = {
        {std::nullopt, "file not found"},
        {"", "empty"},
        {"{\"analytics\": {", "not valid JSON (parse error at line 1"},
        {"[\"gameKey\"]", "must hold a JSON object"},
        {"\"text\"", "must hold a JSON object"},
        // Once a library exception that ended the program.
        {R"({"ads": {"limit": 1e309}})", "a number out of range"},
        {testing_support::Nested(100000, true), "nested deeper than 64 levels"},
    };
    for (const LoadRow& row : table) {
        SCOPED_TRACE(row.text ? row.text->substr(0, 40) : "(missing)");
        BuildSettings s;
        ASSERT_EQ(s.LoadText(R"({"kept": true})", "first"), "");
        std::filesystem::path file = dir.Path() / "settings.json";
        // All rows use the same path, so the file of the row before must go. Otherwise a row
        // without text would find an old file and not a missing one.
        std::filesystem::remove(file);
        if (row.text) engine::test::WriteBytes(file, *row.text);
        std::string error = s.Load(file);
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        // The message must name the file as well as the reason.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_TRUE(s.GetBool("kept"));
    }
}

TEST(BuildSettingsTest, AFolderOfThatNameIsSaidToBeAFolder) {
    engine::test::TempDir dir;
    BuildSettings s;
    std::string error = s.Load(dir.Path());
    EXPECT_NE(error.find(dir.Path().string() + ": a folder, not a file"), std::string::npos) << error;
}

// A key counts as present when it holds a text that is not empty. The result keeps the order of
// the request, and a key whose parent object is missing, such as b.key, is listed like any other.
TEST(BuildSettingsTest, MissingTextsListsKeysThatAreAbsentEmptyOrNotTexts) {
    BuildSettings s;
    ASSERT_EQ(s.LoadText(R"({"a": {"key": "k", "empty": "", "number": 5}})", "test"), "");
    constexpr std::string_view keys[] = {"a.key", "a.empty", "a.number", "a.none", "b.key"};
    EXPECT_EQ(s.MissingTexts(keys), (std::vector<std::string>{"a.empty", "a.number", "a.none", "b.key"}));
}

TEST(BuildSettingsTest, AWronglyTypedValueIsReportedOnceWithWhatIsUsedInstead) {
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    BuildSettings s;
    ASSERT_EQ(s.LoadText(R"({"ids": "ca-unit", "mixed": ["a", 3, "b", false], "flag": 1, "n": "x"})", "test"),
              "");
    // Four keys are each read three times, yet the log must hold four lines: one per key, not one
    // per read.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(s.GetStringList("ids").empty());
        EXPECT_EQ(s.GetStringList("mixed"), (std::vector<std::string>{"a", "b"}));
        // The value 1 is not converted to a boolean. The default of true is passed on purpose,
        // because the message names the value used instead.
        EXPECT_TRUE(s.GetBool("flag", true));
        EXPECT_EQ(s.GetInt("n", 7), 7);
    }
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_TRUE(
        log.Contains("'ids' is not a list of texts; an empty list is used", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("'mixed' holds 2 values that are not a text; the list is used without them",
                             engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("'flag' is not true or false; true is used", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("'n' is not a 32-bit whole number; 7 is used", engine::LogLevel::Warning));
    // A file loaded again is reported again.
    ASSERT_EQ(s.LoadText(R"({"ids": 5})", "test"), "");
    // Loading forgets which keys were reported, so the count for this key goes from 1 to 2.
    s.GetStringList("ids");
    EXPECT_EQ(log.Count("'ids' is not a list of texts"), 2u);
    engine::Log::SetEchoToStderr(true);
}

// Wrong types fall back without conversion: 4294967296 is 2 to the power of 32 and does not fit a
// 32-bit integer, and 1.5 is not rounded.
TEST(BuildSettingsTest, DottedKeysReadNestedValuesAndWrongTypesGiveTheDefault) {
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    BuildSettings s;
    ASSERT_EQ(s.LoadText(R"({"ads": {"debug": true, "unit": "ca-unit", "limit": 4, "big": 4294967296,
                              "neg": -2, "frac": 1.5, "list": ["a", 3, "b"]}, "secret": "hunter2"})",
                         "test"),
              "");
    EXPECT_TRUE(s.Has("ads.debug"));
    EXPECT_FALSE(s.Has("ads.missing"));
    // ads.debug is a boolean, so there is nothing below it; the lookup must give up quietly and
    // not treat it as an object.
    EXPECT_FALSE(s.Has("ads.debug.deeper"));
    EXPECT_FALSE(s.Has(""));
    EXPECT_TRUE(s.GetBool("ads.debug"));
    EXPECT_EQ(s.GetString("ads.unit"), "ca-unit");
    EXPECT_TRUE(s.IsText("ads.unit"));
    EXPECT_FALSE(s.IsText("ads.list"));
    EXPECT_FALSE(s.IsText("ads.missing"));
    EXPECT_EQ(s.GetInt("ads.limit", 0), 4);
    EXPECT_EQ(s.GetInt("ads.neg", 0), -2);
    EXPECT_EQ(s.GetInt("ads.missing", 9), 9);
    EXPECT_EQ(s.GetInt("ads.big", 9), 9);
    EXPECT_EQ(s.GetInt("ads.frac", 9), 9);
    EXPECT_EQ(s.GetInt("ads.unit", 9), 9);
    EXPECT_FALSE(s.GetBool("ads.limit", false));
    EXPECT_EQ(s.GetStringList("ads.list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.GetInt("secret", 1), 1);
    EXPECT_TRUE(log.Contains("'secret' is not a 32-bit whole number", engine::LogLevel::Warning));
    // A warning may name the key but not repeat its value, since settings hold secrets and logs
    // are read more widely.
    for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find("hunter2"), std::string::npos);
    engine::Log::SetEchoToStderr(true);
}

// Loads the real file from its default path, so a broken edit or a removed key is noticed here.
// Just the game key is also checked for a value that is not empty; the others need only exist.
TEST(BuildSettingsTest, TheShippedFileHoldsTheServiceKeys) {
    BuildSettings s;
    ASSERT_EQ(s.Load(BuildSettings::DefaultPath()), "");
    EXPECT_EQ(s.Path(), BuildSettings::DefaultPath());
    for (const char* key : {"analytics.game_key", "analytics.secret_key", "attribution.api_key"})
        EXPECT_TRUE(s.Has(key)) << key;
    EXPECT_FALSE(s.GetString("analytics.game_key").empty());
}

}  // namespace
