/*
 * Checks how JSON text and files are read under size and depth limits, with each refusal given as
 * a short message in place of an exception. The parsing tests feed text straight in; the file
 * tests go through the same limits from disk and add the problems that only files have. The rest
 * covers what surrounds reading: reporting unknown keys, writing numbers into messages, and
 * closing a half-written last line before more records are appended.
 */
#include "engine/core/JsonInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/prefs/TempDir.h"
#include "tests/support/TestFiles.h"

namespace {

using testing_support::Nested;

struct ParseRow {
    std::string text;
    const char* problem;  // part of the message; nullptr: the text parses
};

TEST(JsonInputTest, ParseGivesAPlainProblemInsteadOfAnExceptionOrACrash) {
    // The limits are small so that rows can land on either side of them: Nested(8) passes and
    // Nested(9) fails, and the padded array is 1 + 999 + 1 = 1001 bytes, one over.
    engine::JsonLimits limits;
    limits.MaxBytes = 1000;
    limits.MaxDepth = 8;
    const std::vector<ParseRow> table = {
        {R"({"a": [1, 2]})", nullptr},
        {"", "empty"},
        {" \n\t", "empty"},
        {"{not json", "not valid JSON (parse error at line 1, column 3"},
        {R"({"a": 1e309})", "a number out of range"},
        {"-1e400", "a number out of range"},
        {Nested(8), nullptr},
        {Nested(9), "nested deeper than 8 levels"},
        {Nested(9, true), "nested deeper than 8 levels"},
        {"[" + std::string(999, ' ') + "]", "over the size limit of 1000 bytes"},
        // Bytes of the input the message quotes are escaped, never echoed raw.
        {"\xff", "last read: '\\xFF'"},
        {"{\"a\": \"\xc3(\"}", "\\xC3"},
    };
    for (const ParseRow& row : table) {
        SCOPED_TRACE(row.text.substr(0, 40));
        std::string problem;
        auto doc = engine::ParseJson(row.text, problem, limits);
        if (!row.problem) {
            EXPECT_TRUE(doc) << problem;
            continue;
        }
        EXPECT_FALSE(doc);
        EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
        // The JSON library starts its exception texts with this tag; finding it would mean that
        // the raw text had leaked into the message.
        EXPECT_EQ(problem.find("[json.exception"), std::string::npos) << problem;
        // The range check works whether char is signed or not: a byte such as 0xff is either
        // negative, and fails the lower bound, or 255, and fails the upper one.
        for (char c : problem)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "a raw byte " << int(c) << " in " << problem;
    }
}

TEST(JsonInputTest, TheDefaultLimitsStopAHundredThousandLevelsAndKeepFileOrder) {
    std::string problem;
    for (bool objects : {false, true}) {
        EXPECT_FALSE(engine::ParseJson(Nested(100000, objects), problem));
        EXPECT_EQ(problem, "nested deeper than 64 levels");
        EXPECT_FALSE(engine::ParseJson<nlohmann::ordered_json>(Nested(100000, objects), problem));
    }
    auto ordered = engine::ParseJson<nlohmann::ordered_json>(R"({"b": 1, "a": 2})", problem);
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->begin().key(), "b");
    // Documents in file order look each key up among the earlier ones: they get the smaller cap.
    std::string keys = "{";
    // Stops once the text has reached 65536 bytes, and the closing pair then adds 9 more, so the
    // ordered parse is over its cap. That last pair has no comma after it, which keeps the text
    // valid for the plain parse below.
    for (int i = 0; keys.size() < (64u << 10); ++i) keys += "\"k" + std::to_string(i) + "\": 0, ";
    keys += "\"end\": 0}";
    EXPECT_FALSE(engine::ParseJson<nlohmann::ordered_json>(keys, problem));
    EXPECT_EQ(problem, "over the size limit of 65536 bytes");
    EXPECT_TRUE(engine::ParseJson(keys, problem)) << problem;
}

TEST(JsonInputTest, FilesAreReadUpToTheCapAndFoldersAndMissingFilesAreNamedAsSuch) {
    const auto dir = testing_support::TestFolder();
    const auto small = testing_support::WriteTestFile(dir, "small.json", R"({"k": "v"})");
    std::string problem;
    // The file is exactly 10 bytes long, so a limit of 10 lets it through and 9 refuses it: the
    // limit itself is allowed.
    auto text = engine::ReadTextFile(small, 10, problem);
    ASSERT_TRUE(text) << problem;
    EXPECT_EQ(*text, R"({"k": "v"})");
    EXPECT_FALSE(engine::ReadTextFile(small, 9, problem));
    EXPECT_EQ(problem, "over the size limit of 9 bytes");
    // A device that never ends is refused at the cap instead of filling memory.
    EXPECT_FALSE(engine::ReadTextFile("/dev/zero", 1u << 20, problem));
    EXPECT_EQ(problem, "over the size limit of 1048576 bytes");
    EXPECT_FALSE(engine::ReadJsonFile(dir, problem));
    EXPECT_EQ(problem, "a folder, not a file");
    EXPECT_FALSE(engine::ReadJsonFile(dir / "none.json", problem));
    EXPECT_EQ(problem, "file not found");
    auto doc = engine::ReadJsonFile(small, problem);
    ASSERT_TRUE(doc) << problem;
    EXPECT_EQ((*doc)["k"], "v");
}

TEST(JsonInputTest, UnknownKeysAreNamedWithTheirPath) {
    std::vector<std::string> errors;
    // A known key that is absent, load_time here, is not an error. The plain json type keeps its
    // keys sorted, which is why fill_rat is reported before x.
    engine::ReportUnknownKeys(nlohmann::json::parse(R"({"fill_rate": 1, "fill_rat": 0.5, "x": {}})"),
                              {"fill_rate", "load_time"}, "networks.admob.formats.banner", errors);
    EXPECT_EQ(errors, (std::vector<std::string>{"unknown key \"networks.admob.formats.banner.fill_rat\"",
                                                "unknown key \"networks.admob.formats.banner.x\""}));
    errors.clear();
    // With an empty path the key stands alone, without a leading dot.
    engine::ReportUnknownKeys(nlohmann::json::parse(R"({"seed": 1, "sed": 2})"), {"seed"}, "", errors);
    EXPECT_EQ(errors, std::vector<std::string>{"unknown key \"sed\""});
}

TEST(JsonInputTest, NumbersInMessagesAreInTheirShortestForm) {
    const std::pair<double, const char*> table[] = {
        {0, "0"},        {1, "1"},          {0.5, "0.5"}, {3600, "3600"},   {1e9, "1000000000"},
        {1e-6, "1e-06"}, {1e300, "1e+300"}, {0.1, "0.1"}, {-2.25, "-2.25"},
    };
    // Shortest refers to the digits, not to the whole text: 1e9 is written out in full although
    // 1e+09 has fewer characters, while 1e300 does take an exponent.
    for (const auto& [value, text] : table) EXPECT_EQ(engine::NumberText(value), text);
}

// The result tells whether a newline had to be added. The broken fragment stays in the file as a
// line of its own, so it can spoil only itself and not the record appended after it. An empty file
// counts as whole.
TEST(JsonInputTest, ATornLastLineOfAJsonLinesFileIsEndedBeforeTheNextRecord) {
    struct Row {
        const char* before;
        bool torn;
        const char* after;
    } rows[] = {
        {"", false, ""},
        {"{\"a\":1}\n", false, "{\"a\":1}\n"},
        {"{\"a\":1}\n{\"b\":", true, "{\"a\":1}\n{\"b\":\n"},
        {"{\"a\"", true, "{\"a\"\n"},
    };
    engine::test::TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        const auto file = dir.Path() / "events.jsonl";
        engine::test::WriteBytes(file, r.before);
        EXPECT_EQ(engine::EndTornLine(file), r.torn);
        EXPECT_EQ(engine::test::ReadBytes(file), r.after);
    }
    // A missing file is not torn, and asking about it must not create it.
    EXPECT_FALSE(engine::EndTornLine(dir.Path() / "missing.jsonl"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing.jsonl"));
}

}  // namespace
