/*
 * Reads level tables from JSON text into LevelData records and writes them back. Load fetches the
 * file and passes its text to Parse, which checks record by record and hands the list over only
 * when all of them read. ToJsonText writes the keys Parse expects.
 */
#include "game/LevelTable_LevelDatas.h"

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "model/DataFields.h"

namespace GameTable {

std::string LevelTable_LevelDatas::Parse(const std::string& text, std::string_view file,
                                         LevelTable_LevelDatas& out) {
    out.LevelDatas.clear();
    DataFields in{std::string(file)};
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return in.Fail("", "not valid JSON"), in.error();
    const nlohmann::json* list = in.Array(doc, "LevelDatas", "");
    if (!list) return in.error();
    // One bad record rejects the whole table: records gather here, and out stays empty unless the
    // loop completes.
    std::vector<LevelData> records;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& r = (*list)[i];
        std::string field = DataFields::Index("LevelDatas", i);
        LevelData d;
        if (!in.Int(r, "LevelID", field, d.LevelID) || !in.String(r, "World", field, d.World) ||
            !in.String(r, "MiniGame", field, d.MiniGame) || !in.String(r, "Folder", field, d.Folder) ||
            !in.String(r, "Name", field, d.Name) || !in.Int(r, "RewardCarSkin", field, d.RewardCarSkin))
            return in.error();
        // LevelResource::Load builds the file path from Name, so a record without one could not be
        // played.
        if (d.Name.empty()) return in.Fail(DataFields::Member(field, "Name"), "is empty"), in.error();
        records.push_back(std::move(d));
    }
    out.LevelDatas = std::move(records);
    return {};
}

std::string LevelTable_LevelDatas::Load(std::string_view path, LevelTable_LevelDatas& out) {
    // Cleared here too because the two error returns below do not reach Parse.
    out.LevelDatas.clear();
    auto file = engine::Resources::Find(path);
    if (!file) return std::string(path) + ": missing";
    auto text = engine::ReadFile(*file);
    if (!text) return std::string(path) + ": cannot be read";
    return Parse(*text, path, out);
}

std::string LevelTable_LevelDatas::ToJsonText() const {
    // ordered_json keeps the keys in the order written; plain json would sort them by name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LevelData& d : LevelDatas)
        list.push_back({{"LevelID", d.LevelID},
                        {"World", d.World},
                        {"MiniGame", d.MiniGame},
                        {"Folder", d.Folder},
                        {"Name", d.Name},
                        {"RewardCarSkin", d.RewardCarSkin}});
    nlohmann::ordered_json doc;
    doc["LevelDatas"] = std::move(list);
    return doc.dump(1) + "\n";
}

}  // namespace GameTable
