// The level checker: the shipped content passes, every wall asks for its own pose, and broken content
// fails naming the level and the wall.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/World.h"
#include "game/Level.h"
#include "game/LevelCheck.h"
#include "layout/MainScene.h"
#include "tests/game/LevelContent.h"
#include "tests/support/WorldFixture.h"

using namespace testing_support;

namespace {
// Runs the level checker on the fixture's assets folder and compares its exit code, report and
// error text. One test takes the content untouched, then builds every level of table A itself and
// tries every key pose against every wall, so the checker's verdict is confirmed by a second
// route. The other spoils one thing per case, by writing into or removing from the same folder,
// and expects exit code 1 with a message naming the place.
class LevelCheck : public WorldFixture {
protected:
    // Runs the checker on the test's assets; returns its exit code.
    int Check(std::string& out, std::string& err) {
        // Report and errors go to separate streams, so a passing run can be held to an empty error
        // text while its rows are counted.
        std::ostringstream o, e;
        int rc = CheckLevels(assets.Root(), o, e, &layout::RegisterTemplates);
        out = o.str();
        err = e.str();
        return rc;
    }
    TempAssets assets;
};

// Counts line ends, so a last line without one would be missed; the row count below needs each row
// to end in a newline.
size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}
}  // namespace

TEST_F(LevelCheck, TheShippedLevelsPassAndEveryWallLetsThroughItsOwnKeyPoseAlone) {
    std::string out, err;
    ASSERT_EQ(Check(out, err), 0) << err;
    EXPECT_EQ(err, "");
    GameTable::LevelTable_LevelDatas a, b;
    ASSERT_EQ(GameTable::LevelTable_LevelDatas::Load(GameTable::LevelTable_LevelDatas::PathA, a), "");
    ASSERT_EQ(GameTable::LevelTable_LevelDatas::Load(GameTable::LevelTable_LevelDatas::PathB, b), "");
    EXPECT_GE(a.LevelDatas.size(), 40u);
    EXPECT_EQ(Lines(out), 1 + a.LevelDatas.size() + b.LevelDatas.size()) << "a header and a row per record";

    // Levels are built directly from here on, not through CheckLevels, which was handed this
    // function as an argument.
    layout::RegisterTemplates();
    LevelChecker checker;
    int previousWalls = 0;
    for (const auto& record : a.LevelDatas) {
        LevelFile file = ShippedLevel(record.Name);
        EXPECT_GE(static_cast<int>(file.walls.size()), previousWalls)
            << record.Name << ": walls never get fewer";
        previousWalls = static_cast<int>(file.walls.size());
        engine::GameObject* built = LevelResource::Instantiate(file, nullptr);
        const auto& props = built->GetComponent<::Level>()->Props;
        // Props and file.walls share the index w, so props must come in file order and never
        // outnumber the walls.
        for (size_t w = 0; w < props.size(); ++w) {
            auto solids = WallSolidShapes(props[w]->gameObject);
            for (float key : FigureRig::kKeyTimes) {
                // Rounds to the nearest sample: a quotient of 2.9999 gives 3, where a plain cast
                // would cut it to 2 and test the wrong pose.
                int sample = static_cast<int>(std::lround(key / LevelChecker::kStep));
                bool passes = !Touches(checker.SampleShapes(sample), solids);
                // Checks both directions: the wall's own key must pass and every other key must
                // touch. The comparison is exact, so a pose slightly off its key time would count
                // as no key.
                EXPECT_EQ(passes, key == file.walls[w].pose)
                    << record.Name << " wall " << w + 1 << " key " << key;
            }
        }
        engine::Destroy(built);
    }
    // Holds the count of the last record, which is also the highest, since the loop lets no level
    // have fewer walls than the one before.
    EXPECT_EQ(previousWalls, 20);
    EXPECT_EQ(ShippedLevel(a.LevelDatas.front().Name).walls.size(), 6u);
}

TEST_F(LevelCheck, BrokenContentFailsNamingTheLevelAndTheWall) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* expect;
    };
    const Case cases[] = {
        {"a wall that blocks its own pose",
         [&] {
             LevelFile f = ShippedLevel("Level_001");
             f.name = "Blocked";
             // One box over the whole wall, closing the cut-out. Index 2 is reported as wall 3,
             // because messages count from 1.
             f.walls[2].solids.push_back({-1.6f, 0.f, 1.6f, 2.6f});
             WriteLevel(assets, f);
             WriteTable(assets, {"Level_001", "Blocked", "Level_003"});
         },
         "table A level 2 (Blocked) wall 3: the pose"},
        {"a wall cut too tight",
         [&] {
             LevelFile f = ShippedLevel("Level_050");
             f.name = "Tight";
             // Every box grows towards the cut-out, leaving almost no room around the pose.
             const float grow = f.walls[4].margin - 0.01f;
             // A margin of 0.06, say, moves each edge by 0.05 and leaves 0.01. The clamps keep
             // boxes within the wall, since the level reader rejects one that lies outside and the
             // case would then fail for another reason.
             for (WallBox& b : f.walls[4].solids) {
                 b.x0 = std::max(-1.6f, b.x0 - grow);
                 b.x1 = std::min(1.6f, b.x1 + grow);
                 b.y1 = std::min(2.6f, b.y1 + grow);
                 b.y0 = std::max(0.f, b.y0 - grow);
             }
             WriteLevel(assets, f);
             WriteTable(assets, {"Level_001", "Level_002", "Tight"});
         },
         "table A level 3 (Tight) wall 5: "},
        {"a record without its resource",
         [&] {
             WriteTable(assets, {"Level_001", "Nope", "Level_003"});
         },
         "table A level 2 (Nope): Level/Nope: missing"},
        {"a malformed level",
         [&] {
             assets.Write("Level/Bad.json", "{\"name\": \"Bad\"}");
             WriteTable(assets, {"Bad", "Level_002", "Level_003"});
         },
         "table A level 1 (Bad): Level/Bad: seed: missing"},
        {"too few records",
         [&] {
             // With alsoB false, table B keeps the three records written before the case, so table
             // A alone is short.
             WriteTable(assets, {"Level_001", "Level_002"}, false);
         },
         "Table/LevelTable_LevelDatas_a: LevelDatas: holds 2 records"},
        {"a missing table", [&] { assets.Remove("Table/LevelTable_LevelDatas_b.json"); },
         "Table/LevelTable_LevelDatas_b: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one folder. Rewriting both tables undoes the last case's table; level
        // files it left behind do no harm, as no record names them.
        WriteTable(assets, {"Level_001", "Level_002", "Level_003"});
        c.spoil();
        std::string out, err;
        EXPECT_EQ(Check(out, err), 1);
        // Searches within the text, as more lines may surround the expected one: WriteTable
        // usually puts the bad record in both tables.
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}
