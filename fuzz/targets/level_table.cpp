// Level tables: a table that reads is written back, and the written text reads as the same
// records; one that does not read leaves no records and says why.
#include "fuzz/FuzzSupport.h"
#include "game/LevelTable_LevelDatas.h"

namespace {
// Parsing runs on a table that already holds a record, and an accepted result goes through
// ToJsonText and Parse into an empty second table. Records are then matched by position with Same,
// which looks at six fields; a field added to the record has to be added there too, or its loss
// would show at most in the final text comparison.
bool Same(const GameTable::LevelData& a, const GameTable::LevelData& b) {
    return a.LevelID == b.LevelID && a.World == b.World && a.MiniGame == b.MiniGame && a.Folder == b.Folder &&
           a.Name == b.Name && a.RewardCarSkin == b.RewardCarSkin;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietProcess();
    GameTable::LevelTable_LevelDatas table;
    // Without this record, the check that a refused table is empty would pass even if Parse
    // cleared nothing.
    table.LevelDatas.push_back({7, "w", "m", "f", "n", 1});
    const std::string error =
        GameTable::LevelTable_LevelDatas::Parse(std::string(fuzz::Text(data, size)), "Table/fuzz", table);
    if (!error.empty()) {
        fuzz::Require(table.LevelDatas.empty(), "a refused table leaves no records");
        fuzz::Require(error.rfind("Table/fuzz", 0) == 0, "the error names the file");
        return 0;
    }
    for (const auto& d : table.LevelDatas) fuzz::Require(!d.Name.empty(), "every record names its level");
    const std::string written = table.ToJsonText();
    GameTable::LevelTable_LevelDatas back;
    fuzz::Require(GameTable::LevelTable_LevelDatas::Parse(written, "Table/fuzz", back).empty(),
                  "a written table reads");
    // Sizes are compared first because the loop indexes both tables by the size of back.
    fuzz::Require(back.LevelDatas.size() == table.LevelDatas.size(), "as many records read back");
    for (size_t i = 0; i < back.LevelDatas.size(); ++i)
        fuzz::Require(Same(back.LevelDatas[i], table.LevelDatas[i]), "each record reads back as itself");
    fuzz::Require(back.ToJsonText() == written, "the written form is stable");
    return 0;
}
