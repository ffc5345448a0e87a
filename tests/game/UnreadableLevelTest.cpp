// Level files damaged or missing under the shipped tables: the game plays the next level that reads,
// says once which one it skipped, and says why when none can be played.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Graphic.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempAssets.h"

namespace {

using namespace testing_support;

class UnreadableLevel : public GameFixture {
protected:
    // Table A of one record, whose level file is not there.
    void WriteTableOfOneMissingLevel();
    TempAssets assets;
};

TEST_F(UnreadableLevel, ARecordWhoseLevelCannotBeReadIsSkippedForTheNextWithOneErrorLine) {
    struct Case {
        const char* name;
        std::function<void(TempAssets&)> damage;
        const char* said;
    };
    const Case cases[] = {
        {"missing", [](TempAssets& a) { a.Remove("Level/Level_001.json"); }, "missing"},
        {"not JSON", [](TempAssets& a) { a.Write("Level/Level_001.json", "\xff{"); }, "not valid JSON"},
        {"no walls", [](TempAssets& a) { a.Write("Level/Level_001.json", "{}"); }, "Level_001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(assets);
        log().Clear();
        if (gp())
            RelaunchMain();
        else
            StartMain();
        ASSERT_TRUE(level()) << "an empty field";
        EXPECT_EQ(gp()->LevelData.Name, "Level_002");
        EXPECT_EQ(gp()->NoPlayableLevel, "");
        EXPECT_EQ(log().Count("the next level that reads is played instead"), 1u);
        EXPECT_TRUE(log().Contains(c.said, engine::LogLevel::Error));
        // And on screen, across its top.
        engine::Transform* notice = ui() && ui()->Top ? ui()->Top->Find("Notice") : nullptr;
        ASSERT_TRUE(notice);
        auto* text = notice->Find("Text")->gameObject->GetComponent<engine::Text>();
        EXPECT_NE(text->text.find("Level_001 could not be read"), std::string::npos) << text->text;
        // Played again, the record is skipped without another word.
        gp()->Restart();
        Step(3);
        EXPECT_EQ(gp()->LevelData.Name, "Level_002");
        EXPECT_EQ(log().Count("the next level that reads is played instead"), 1u);
        StepSeconds(5.5);
        EXPECT_FALSE(ui()->Top->Find("Notice")) << "the notice stays a moment only";
    }
}

TEST_F(UnreadableLevel, WithoutAnyLevelThatReadsTheGameSaysWhichFileFailed) {
    WriteTableOfOneMissingLevel();
    engine::SceneManager::LoadScene("Main");
    Step(90);
    ASSERT_TRUE(gp());
    EXPECT_FALSE(level());
    EXPECT_NE(gp()->NoPlayableLevel.find("Level_gone"), std::string::npos) << gp()->NoPlayableLevel;

    // The program stops on it, naming the file, instead of showing an empty field for ever.
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--frames", "600"}, {"--autoplay", "--fast", "--levels", "3"}}) {
        SCOPED_TRACE(mode.front());
        engine::test::TempDir tmp;
        std::vector<std::string> args = {"--headless", "--assets", assets.Root().string(), "--data-dir",
                                         (tmp.Path() / "d").string()};
        args.insert(args.end(), mode.begin(), mode.end());
        const pid_t pid = SpawnProgram(POSEWALL_PROGRAM, args, tmp.Path() / "out.txt");
        EXPECT_EQ(WaitForChild(pid, std::chrono::seconds(60)), 2);
        const std::string out = engine::test::ReadBytes(tmp.Path() / "out.txt");
        EXPECT_NE(out.find("posewall: no level of Table/LevelTable_LevelDatas_a can be read"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("Level_gone"), std::string::npos) << out;
    }
}

void UnreadableLevel::WriteTableOfOneMissingLevel() {
    assets.Write(
        "Table/LevelTable_LevelDatas_a.json",
        R"({"LevelDatas": [{"LevelID": 1, "World": "World1", "MiniGame": "PoseWall", "Folder": "Pose",)"
        R"( "Name": "Level_gone", "RewardCarSkin": 1}]})");
}

}  // namespace
