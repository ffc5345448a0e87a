// The game's data files: tables, levels and themes read with errors that name the file and the
// field, and a broken record that leaves the game running.
#include <gtest/gtest.h>

#include <functional>

#include "game/LevelResource.h"
#include "game/LevelTable_LevelDatas.h"
#include "game/ThemeResource.h"
#include "tests/game/GameFixture.h"
#include "tests/game/LevelContent.h"

using namespace testing_support;
using nlohmann::json;

// Feeds faulty data to the readers of levels, tables and themes, then starts the game on broken
// content. The readers return an error text, empty on success, so the first tests compare that
// text with the file and field it must name. The last two tests write their content before loading
// the scene, and then look at the log and at what the game made of it.
TEST(LevelData, AMalformedLevelNamesTheFileAndTheField) {
    // Starts from a level known to be good, so the one thing a case spoils is the only possible
    // cause of its error.
    const json good = LevelResource::ToJson(ShippedLevel("Level_001"));
    // A spoil function edits the document in place and may replace it whole, as the last case does
    // with an array.
    struct Case {
        const char* expect;
        std::function<void(json&)> spoil;
    };
    // Limits are tried at their edge: a wall at the same z as the one before is not behind it, and
    // seed 4294967296 is one more than 32 bits hold.
    const Case cases[] = {
        {"Level/T: walls: missing", [](json& d) { d.erase("walls"); }},
        {"Level/T: walls: a level needs at least one wall", [](json& d) { d["walls"] = json::array(); }},
        {"Level/T: walls[1].z: must lie behind the wall before it",
         [](json& d) { d["walls"][1]["z"] = d["walls"][0]["z"]; }},
        {"Level/T: walls[0].pose: ", [](json& d) { d["walls"][0]["pose"] = 1.5; }},
        {"Level/T: walls[0].margin: expected a number", [](json& d) { d["walls"][0]["margin"] = "wide"; }},
        {"Level/T: walls[0].solids[2]: needs x0 < x1 and y0 < y1",
         [](json& d) {
             // The order is x0, y0, x1, y1, so here x0 = 1 exceeds x1 = 0 while y is in order.
             d["walls"][0]["solids"][2] = {1.0, 0.0, 0.0, 1.0};
         }},
        {"Level/T: walls[0].solids[0]: lies outside the wall",
         [](json& d) {
             // Both pairs are in order, 0 < 9 and 0 < 1, so only the wall's extent can reject this
             // box.
             d["walls"][0]["solids"][0] = {0.0, 0.0, 9.0, 1.0};
         }},
        {"Level/T: walls[2].solids[1]: expected four numbers",
         [](json& d) {
             d["walls"][2]["solids"][1] = {0.0, 1.0};
         }},
        {"Level/T: walls[0].solids: a wall needs at least one solid box",
         [](json& d) { d["walls"][0]["solids"] = json::array(); }},
        {"Level/T: glass: needs exactly 10 glass figures", [](json& d) { d["glass"].erase(0); }},
        {"Level/T: glass[3]: must lie behind the prop before it",
         [](json& d) { d["glass"][3] = d["glass"][2]; }},
        {"Level/T: chest: must lie behind the last glass figure", [](json& d) { d["chest"] = 0.0; }},
        {"Level/T: timeGap: needs at least one entry", [](json& d) { d["timeGap"] = json::array(); }},
        {"Level/T: timeGap[0]: expected a number", [](json& d) { d["timeGap"][0] = "fast"; }},
        {"Level/T: timeGap[1]: must be above 0", [](json& d) { d["timeGap"][1] = 0.0; }},
        {"Level/T: gems[0]: expected three numbers x, y, z",
         [](json& d) {
             d["gems"][0] = {1.0, 2.0};
         }},
        {"Level/T: breakers: expected a list", [](json& d) { d["breakers"] = 3; }},
        {"Level/T: wall.height: missing", [](json& d) { d["wall"].erase("height"); }},
        {"Level/T: name: expected a text", [](json& d) { d["name"] = 5; }},
        {"Level/T: seed: expected a whole number", [](json& d) { d["seed"] = 1.5; }},
        {"Level/T: seed: expected a whole number from 0 to 4294967295", [](json& d) { d["seed"] = -1; }},
        {"Level/T: seed: expected a whole number from 0 to 4294967295",
         [](json& d) { d["seed"] = 4294967296; }},
        {"Level/T: expected a JSON object", [](json& d) { d = json::array(); }},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one fault from carrying over into the next.
        json doc = good;
        c.spoil(doc);
        LevelFile out;
        std::string error = LevelResource::Parse(doc, "Level/T", out);
        // rfind from position 0 is a starts-with test. Some expectations stop early, as after
        // "pose: ", and leave the rest of the wording open.
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << "got: " << error;
    }
    LevelFile out;
    // The unspoiled document must parse, or the errors above would prove nothing.
    EXPECT_EQ(LevelResource::Parse(good, "Level/T", out), "");
    EXPECT_EQ(out.walls.size(), 6u);

    // The generator's seeds use all 32 bits; what it writes reads back.
    out.seed = 4294967295u;
    LevelFile back;
    // The largest seed must survive writing and reading; passed through a signed 32-bit number it
    // would come back negative.
    EXPECT_EQ(LevelResource::Parse(LevelResource::ToJson(out), "Level/T", back), "");
    EXPECT_EQ(back.seed, 4294967295u);
}

TEST(LevelData, LevelFilesThatCannotBeReadSayWhy) {
    // Quiet while failures are provoked on purpose. The checks below are EXPECTs, which carry on
    // after a failure, so the echo is always switched back on at the end.
    engine::Log::SetEchoToStderr(false);
    TempAssets assets;
    assets.Write("Level/Broken.json", "{\"name\": ");
    LevelFile out;
    EXPECT_EQ(LevelResource::Load("Broken", out), "Level/Broken: not valid JSON");
    EXPECT_EQ(LevelResource::Load("Nope", out), "Level/Nope: missing");
    // The name is joined to "Level/", so ".." would climb out of that folder; it must be refused
    // as a path, not reported as missing.
    EXPECT_EQ(LevelResource::Load("../Settings/build_settings", out),
              "Level/../Settings/build_settings: not a path inside the assets");
    // An empty name has its own message, which blames the record instead of a file.
    EXPECT_EQ(LevelResource::Load("", out), "Level/: the level record names no resource");
    engine::Log::SetEchoToStderr(true);
}

TEST(LevelData, TablesAndThemesNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Tables are parsed from raw text, so broken JSON is a case here too, next to wrong types and
    // missing or empty fields.
    const Case tables[] = {
        {"[1, 2]", "T: expected an object"},
        {"{\"Levels\": []}", "T: LevelDatas: missing"},
        {"{\"LevelDatas\": [{\"LevelID\": 1, \"World\": \"W\", \"MiniGame\": \"M\", \"Folder\": \"F\", "
         "\"RewardCarSkin\": 0}]}",
         "T: LevelDatas[0].Name: missing"},
        {"{\"LevelDatas\": [{\"LevelID\": \"one\"}]}", "T: LevelDatas[0].LevelID: expected a whole number"},
        {"{\"LevelDatas\": [{\"LevelID\": 1, \"World\": \"W\", \"MiniGame\": \"M\", \"Folder\": \"F\", "
         "\"Name\": \"\", "
         "\"RewardCarSkin\": 0}]}",
         "T: LevelDatas[0].Name: is empty"},
        {"{oops", "T: not valid JSON"},
    };
    for (const Case& c : tables) {
        GameTable::LevelTable_LevelDatas table;
        std::string error = GameTable::LevelTable_LevelDatas::Parse(c.text, "T", table);
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << "got: " << error;
        // A failed parse hands over no records, even where the first one had several good fields
        // before the fault.
        EXPECT_TRUE(table.LevelDatas.empty());
    }

    TempAssets assets;
    const Case themes[] = {
        {"{\"sky\": [0.1, 0.2, 0.3], \"ground\": [0.1, 0.2, 0.3]}", "Theme/9: fog: missing"},
        {"{\"fog\": [0.1, 0.2, 0.3], \"sky\": [2, 0, 0], \"ground\": [0, 0, 0]}",
         "Theme/9: sky[0]: must lie between 0 and 1"},
        {"{\"fog\": [0.1, 0.2, 0.3], \"sky\": [0, 0, 0], \"ground\": \"green\"}",
         "Theme/9: ground: expected a colour"},
        {"[]", "Theme/9: not a JSON object"},
    };
    for (const Case& c : themes) {
        // Every case overwrites the same file, so Load has to read it anew each time; a remembered
        // result would repeat the previous error.
        assets.Write("Theme/9.json", c.text);
        ThemeFile theme;
        // A theme is asked for with its folder in the name, whereas the level loader adds "Level/"
        // itself.
        std::string error = ThemeResource::Load("Theme/9", theme);
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << "got: " << error;
    }
    ThemeFile theme;
    EXPECT_EQ(ThemeResource::Load("Theme/8", theme), "Theme/8: missing");
}

// The content must be written before the scene is loaded. Each test gets a new fixture, and with
// it a folder of its own.
class BrokenContent : public GameFixture {
protected:
    TempAssets assets;
};

TEST_F(BrokenContent, ARecordWithoutItsLevelIsReportedAndTheGameGoesOn) {
    // The first record names a level that has no file, while the two after it can be played.
    WriteTable(assets, {"Nope", "Level_002", "Level_003"});
    engine::SceneManager::LoadScene("Main");
    Step(5);
    // The bad record is still logged as an error, although the game recovers from it.
    EXPECT_TRUE(log().Contains("Level/Nope: missing", engine::LogLevel::Error));
    ASSERT_TRUE(gp());
    EXPECT_EQ(gp()->GameState, GameState::Gaming);
    // The next record whose level reads is played instead of an empty field.
    ASSERT_TRUE(level());
    EXPECT_EQ(gp()->LevelData.Name, "Level_002");
    EXPECT_EQ(gp()->NoPlayableLevel, "");
    ASSERT_TRUE(figure());
    // Drags and runs for 60 frames to show that the substitute level is really played: the walls
    // start and the pose stays at 0.8.
    PoseTo(0.8f);
    Step(60);
    EXPECT_TRUE(gp()->gamestart);
    EXPECT_NEAR(figure()->num, 0.8f, 1e-5f);
}

TEST_F(BrokenContent, MissingTablesAreReportedAndLeaveNoLevel) {
    assets.Remove("Table/LevelTable_LevelDatas_a.json");
    // Table A is gone and table B is valid JSON of the wrong type, so neither can stand in for the
    // other.
    assets.Write("Table/LevelTable_LevelDatas_b.json", "{\"LevelDatas\": 4}");
    engine::SceneManager::LoadScene("Main");
    Step(5);
    EXPECT_TRUE(log().Contains("Table/LevelTable_LevelDatas_a: missing", engine::LogLevel::Error));
    EXPECT_TRUE(log().Contains("Table/LevelTable_LevelDatas_b: LevelDatas: expected a list",
                               engine::LogLevel::Error));
    // Comes on top of the two file errors: with no record left there is nothing to fall back on.
    EXPECT_TRUE(log().Contains("no records; no level to load", engine::LogLevel::Error));
    ASSERT_TRUE(gp());
    EXPECT_FALSE(level());
    // The figure does not depend on a level, so it is there even without one.
    EXPECT_TRUE(figure());
    // Nothing leads on from here: the program is told, naming the table.
    EXPECT_NE(gp()->NoPlayableLevel.find("Table/LevelTable_LevelDatas_a"), std::string::npos);
}
