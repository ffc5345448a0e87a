/*
 * Turns a level number into a built level. LoadTable reads a table, ChooseRecord maps the number
 * to a record index, and Load starts there and walks forward round the table until BuildRecord
 * gets a level out of LevelResource. Results reach the caller through the references in Slot,
 * while m_unreadable carries failures over to later loads.
 */
#include "game/LevelLoader.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/GameView.h"
#include "game/Level.h"
#include "game/LevelResource.h"

namespace {

// The record made a level under parent, or why not, naming the file.
std::string BuildRecord(const GameTable::LevelData& data, engine::Transform* parent,
                        engine::Ref<::Level>& level) {
    LevelFile file;
    if (std::string error = LevelResource::Load(data.Name, file); !error.empty()) return error;
    std::string error;
    if (engine::GameObject* go = LevelResource::Instantiate(file, parent, &error))
        level = go->GetComponent<::Level>();
    // Covers a failure that Instantiate does not report: a root object on which no Level component
    // was found.
    if (!level && error.empty()) error = "level " + data.Name + " made no level";
    return level ? std::string() : error;
}

}  // namespace

GameTable::LevelTablePtr LevelLoader::LoadTable(std::string_view path) {
    auto table = std::make_shared<GameTable::LevelTable_LevelDatas>();
    if (std::string error = GameTable::LevelTable_LevelDatas::Load(path, *table); !error.empty())
        engine::Log::Error(error);
    return table;
}

int32_t LevelLoader::ChooseRecord(int32_t level, int32_t count, bool restart, int32_t previous) {
    if (count <= 0) return -1;
    // Numbers count from 1 and records from 0: in a table of 20, level 7 plays record 6, and a
    // level below 1 plays record 0.
    if (level <= count) return level < 1 ? 0 : level - 1;
    if (restart && previous >= 0 && previous < count) return previous;
    // A table needs three records for this range; with fewer the last record is replayed.
    if (count < 3) return count - 1;
    // Moving on (a pass, a skip, a countdown that ran out) never gives the record just played under
    // a new number: the draw leaves it out.
    if (previous >= 2 && previous < count && count > 3) {
        // The range is one short, and a draw at or past the previous record moves up by one. With
        // count 6 and previous 3, draws of 2, 3 and 4 give records 2, 4 and 5.
        const int32_t drawn = engine::Random::Range(2, count - 1);
        return drawn >= previous ? drawn + 1 : drawn;
    }
    return engine::Random::Range(2, count);
}

std::string LevelLoader::Load(const GameTable::LevelTable_LevelDatas* table, int32_t levelNum, bool restart,
                              int32_t previous, engine::Transform* parent, Slot slot) {
    const int32_t count = table ? static_cast<int32_t>(table->LevelDatas.size()) : 0;
    const int32_t index = ChooseRecord(levelNum, count, restart, previous);
    if (index < 0) {
        std::string why = std::string(GameTable::LevelTable_LevelDatas::PathA) +
                          ": LevelDatas: no records; no level to load";
        engine::Log::Error(why);
        return why;
    }
    m_unreadable.resize(static_cast<size_t>(count), false);
    std::string first;
    // slot.level has to be empty on entry; a level left in it would skip the loop and be reported
    // as a success.
    for (int32_t tried = 0; tried < count && !slot.level; ++tried) {
        // Wraps past the end: starting at 4 of 5, the order is 4, 0, 1, 2, 3.
        const int32_t at = (index + tried) % count;
        if (m_unreadable[static_cast<size_t>(at)]) continue;
        slot.record = at;
        slot.data = table->LevelDatas[static_cast<size_t>(at)];
        std::string error = BuildRecord(slot.data, parent, slot.level);
        if (error.empty()) break;
        m_unreadable[static_cast<size_t>(at)] = true;
        engine::Log::Error(error + "; the next level that reads is played instead");
        GameView::Current().ShowNotice(slot.data.Name +
                                       " could not be read; the next level is played instead.");
        if (first.empty()) first = error;
    }
    if (slot.level) return {};
    std::string why = "no level of " + std::string(GameTable::LevelTable_LevelDatas::PathA) + " can be read" +
                      (first.empty() ? std::string() : " (" + first + ")");
    engine::Log::Error(why);
    return why;
}
