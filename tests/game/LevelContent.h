#pragma once
// Levels and tables of a test's own, written into its assets folder: variants of the shipped levels
// with props added or taken away.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/LevelResource.h"
#include "game/LevelTable_LevelDatas.h"
#include "tests/support/TempAssets.h"

namespace testing_support {

inline LevelFile ShippedLevel(const std::string& name) {
    LevelFile f;
    EXPECT_EQ(LevelResource::Load(name, f), "");
    return f;
}

inline void WriteLevel(TempAssets& assets, const LevelFile& level) {
    assets.Write("Level/" + level.name + ".json", LevelResource::ToJson(level).dump(1));
}

// Table A (and B) with one record per name, in order.
inline void WriteTable(TempAssets& assets, const std::vector<std::string>& names, bool alsoB = true) {
    GameTable::LevelTable_LevelDatas table;
    for (size_t i = 0; i < names.size(); ++i) {
        GameTable::LevelData d;
        d.LevelID = static_cast<int32_t>(i + 1);
        d.World = "Test";
        d.MiniGame = "PoseWall";
        d.Folder = "Test";
        d.Name = names[i];
        table.LevelDatas.push_back(d);
    }
    assets.Write("Table/LevelTable_LevelDatas_a.json", table.ToJsonText());
    if (alsoB) assets.Write("Table/LevelTable_LevelDatas_b.json", table.ToJsonText());
}

}  // namespace testing_support
