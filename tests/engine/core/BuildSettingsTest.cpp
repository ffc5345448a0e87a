#include "engine/core/BuildSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

using engine::BuildSettings;

struct LoadRow {
    const char* text;  // none: the file does not exist
    const char* error;
};

TEST(BuildSettingsTest, MissingOrMalformedFilesAreClearErrorsThatKeepTheOldSettings) {
    engine::test::TempDir dir;
    const std::vector<LoadRow> table = {
        {nullptr, "file not found"},
        {"", "is not valid JSON"},
        {"{\"analytics\": {", "is not valid JSON"},
        {"[\"gameKey\"]", "must hold a JSON object"},
        {"\"text\"", "must hold a JSON object"},
    };
    for (const LoadRow& row : table) {
        SCOPED_TRACE(row.text ? row.text : "(missing)");
        BuildSettings s;
        ASSERT_EQ(s.LoadText(R"({"kept": true})", "first"), "");
        std::filesystem::path file = dir.Path() / "settings.json";
        std::filesystem::remove(file);
        if (row.text) engine::test::WriteBytes(file, row.text);
        std::string error = s.Load(file);
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_TRUE(s.GetBool("kept"));
    }
}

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
    for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find("hunter2"), std::string::npos);
    engine::Log::SetEchoToStderr(true);
}

TEST(BuildSettingsTest, TheShippedFileHoldsTheServiceKeys) {
    BuildSettings s;
    ASSERT_EQ(s.Load(BuildSettings::DefaultPath()), "");
    EXPECT_EQ(s.Path(), BuildSettings::DefaultPath());
    for (const char* key : {"analytics.game_key", "analytics.secret_key", "attribution.api_key"})
        EXPECT_TRUE(s.Has(key)) << key;
    EXPECT_FALSE(s.GetString("analytics.game_key").empty());
}

}  // namespace
