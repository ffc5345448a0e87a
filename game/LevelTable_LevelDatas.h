#pragma once
// The level tables: record i (from 0) describes level i + 1. Two tables ship, loaded from
// "Table/LevelTable_LevelDatas_a" and "Table/LevelTable_LevelDatas_b".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GameTable {

struct LevelData {
    int32_t LevelID = 0;
    std::string World;
    std::string MiniGame;
    // Reported as the mini-game's name when a level is entered.
    std::string Folder;
    // The level resource: "Level/" + Name.
    std::string Name;
    // The skin offered by the skin reward.
    int32_t RewardCarSkin = 0;
};

class LevelTable_LevelDatas {
public:
    static constexpr std::string_view PathA = "Table/LevelTable_LevelDatas_a";
    static constexpr std::string_view PathB = "Table/LevelTable_LevelDatas_b";

    std::vector<LevelData> LevelDatas;

    // Reads a table from the assets. Empty on success; otherwise the error, naming the file and
    // the field, and out is left empty.
    static std::string Load(std::string_view path, LevelTable_LevelDatas& out);
    // The same from a document already read.
    static std::string Parse(const std::string& text, std::string_view file, LevelTable_LevelDatas& out);
    std::string ToJsonText() const;
};

using LevelTablePtr = std::shared_ptr<const LevelTable_LevelDatas>;

}  // namespace GameTable
