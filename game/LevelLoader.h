#pragma once
// The level loads of the flow controller: its level tables, the record a level number plays, and
// the level built from that record under the scene. A record whose level cannot be read is skipped
// for the next one that can, said once (a line in the log and a notice on the screens) and left out
// of every later load, so the player goes on with a level rather than an empty field.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/LevelTable_LevelDatas.h"

namespace engine {
class Transform;
}
class Level;

class LevelLoader {
public:
    // The table of the file; an unreadable one is said in the log and reads as empty.
    static GameTable::LevelTablePtr LoadTable(std::string_view path);
    // The record index a load picks for a level number in a table of count records (random from 2
    // on beyond the table, the previous one again after a failure); -1 for an empty table.
    static int32_t ChooseRecord(int32_t level, int32_t count, bool restart, int32_t previous);

    // Where a load puts the record it tries and the level it builds, written as it goes: the new
    // level's wake hooks see the record in play. After a load that found no level, record and data
    // are those of the last record tried (untouched when none was).
    struct Slot {
        int32_t& record;
        GameTable::LevelData& data;
        engine::Ref<::Level>& level;
    };
    // Builds the level of levelNum from table under parent; restart and previous are as for
    // ChooseRecord. Empty, or why no level can be played, naming the file.
    std::string Load(const GameTable::LevelTable_LevelDatas* table, int32_t levelNum, bool restart,
                     int32_t previous, engine::Transform* parent, Slot slot);

private:
    // Records whose level could not be read, said once each and skipped from then on.
    std::vector<bool> m_unreadable;
};
