/*
 * Keeps the changeable state of the shop items, such as which is current, which are locked and how
 * many videos were watched, as JSON text under one preference key per catalogue. Init has to come
 * first: it loads the saved records, lays them over the authored items by position, settles on one
 * current item and writes the result back. After that DataList is the working state, and each Save
 * rebuilds all the records from it. Text with a fault is copied to a separate key before that
 * first write replaces it.
 */
#include "shop/ShopData.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "model/Game.h"

namespace {

using Save = ShopItemData::Save;

// Writes, for example, {"Index":0,"Used":true,"Lock":false,"VideoWatched":2,"SubSaves":[]}, and
// calls itself for the colour records. Values are only numbers and booleans, so nothing needs
// escaping. The names must match those ReadSave looks for.
void AppendSave(std::string& out, const Save& s) {
    out += "{\"Index\":";
    out += std::to_string(s.Index);
    out += ",\"Used\":";
    out += s.Used ? "true" : "false";
    out += ",\"Lock\":";
    out += s.Lock ? "true" : "false";
    out += ",\"VideoWatched\":";
    out += std::to_string(s.VideoWatched);
    out += ",\"SubSaves\":[";
    for (size_t i = 0; i < s.SubSaves.size(); ++i) {
        if (i > 0) out += ',';
        AppendSave(out, s.SubSaves[i]);
    }
    out += "]}";
}

// Empty when v is a whole number within 32 bits.
std::string ReadInt(const nlohmann::json& v, int32_t& out) {
    // Unsigned values are tested first because one above the int64 range would wrap when read as
    // signed: 18446744073709551615 would become -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return "is beyond 32 bits";
        out = static_cast<int32_t>(v.get<uint64_t>());
        return {};
    }
    // A number written as 3.0 is parsed as floating point and is refused too.
    if (!v.is_number_integer()) return "is not a whole number";
    const int64_t n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return "is beyond 32 bits";
    out = static_cast<int32_t>(n);
    return {};
}

// Reads one item's record; empty when all of it was read, otherwise the first fault (the member and
// why). A member of the record's own at fault leaves the record Unread, and it takes none of its
// state; its colour records are each read on their own, so one bad member costs one record, never the
// catalogue. "Index" is not used (records go to items by position): whatever it holds decides nothing.
std::string ReadSave(const nlohmann::json& item, const std::string& where, Save& out) {
    if (!item.is_object()) {
        out.Unread = true;
        return where + " is not an object";
    }
    std::string first;
    // Keeps only the first problem for the report, while reading goes on so that the remaining
    // members and colours are still taken. ownState tells whether the fault spoils this record
    // itself or only something below it.
    auto fault = [&first](std::string problem, bool ownState, Save& save) {
        if (ownState) save.Unread = true;
        if (first.empty()) first = std::move(problem);
    };
    // Members absent from the record keep the defaults of Save, and unknown names are ignored
    // without a fault.
    for (auto it = item.begin(); it != item.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        const std::string name = engine::JoinKey(where, key);
        if (key == "Used" || key == "Lock") {
            if (!v.is_boolean())
                fault(name + " is not true or false", true, out);
            else
                (key == "Used" ? out.Used : out.Lock) = v.get<bool>();
        } else if (key == "VideoWatched") {
            std::string problem = ReadInt(v, out.VideoWatched);
            if (!problem.empty()) fault(name + " " + problem, true, out);
        } else if (key == "Index") {
            int32_t index = 0;
            if (ReadInt(v, index).empty()) out.Index = index;
        } else if (key == "SubSaves") {
            if (!v.is_array()) {
                // The item's own state is sound; its colours keep what was authored.
                fault(name + " is not a list", false, out);
                continue;
            }
            // Each colour record keeps its place even when it is unreadable, so the ones after it
            // still meet the right colours.
            out.SubSaves.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                std::string problem = ReadSave(v[i], name + "[" + std::to_string(i) + "]", out.SubSaves[i]);
                if (!problem.empty()) fault(std::move(problem), false, out);
            }
        }
    }
    if (out.Unread) {
        // Nothing of a record at fault is taken, so no half of one reaches an item.
        out.Used = out.Lock = false;
        out.VideoWatched = 0;
    }
    return first;
}

}  // namespace

std::string ShopData::Encode(const SaveData& save) {
    std::string out = "{\"Datas\":[";
    for (size_t i = 0; i < save.Datas.size(); ++i) {
        if (i > 0) out += ',';
        AppendSave(out, save.Datas[i]);
    }
    out += "]}";
    return out;
}

// A non-empty result does not mean that out is empty: records that could be read are there, at
// their own positions. A document without Datas counts as sound and gives no records.
std::string ShopData::Decode(std::string_view text, SaveData& out) {
    out = SaveData{};
    std::string problem;
    std::optional<nlohmann::json> doc = engine::ParseJson(text, problem);
    if (!doc) return problem;
    if (!doc->is_object()) return "not an object";
    auto datas = doc->find("Datas");
    if (datas == doc->end()) return {};
    if (!datas->is_array()) return "Datas is not a list";
    out.Datas.resize(datas->size());
    for (size_t i = 0; i < datas->size(); ++i) {
        std::string fault = ReadSave((*datas)[i], "Datas[" + std::to_string(i) + "]", out.Datas[i]);
        if (problem.empty()) problem = std::move(fault);
    }
    return problem;
}

// Finds a key for the damaged text without overwriting a different one kept earlier. If
// name.damaged holds other text and name.damaged.2 is free, the second is returned; a key that
// already holds this very text is reused, so the same damage does not pile up copies.
std::string ShopData::DamagedKey(std::string_view key, std::string_view text) {
    const std::string base = std::string(key) + ".damaged";
    for (int n = 1;; ++n) {
        std::string candidate = n == 1 ? base : base + "." + std::to_string(n);
        if (!engine::PlayerPrefs::HasKey(candidate) || engine::PlayerPrefs::GetString(candidate) == text)
            return candidate;
    }
}

void ShopData::Load(std::string_view sname) {
    // Setting m_save, even to an empty state, is what marks the catalogue as restored and lets
    // Write through.
    m_save = SaveData{};
    const std::string text = engine::PlayerPrefs::GetString(sname, "");
    if (text.empty()) return;
    const std::string problem = Decode(text, *m_save);
    if (problem.empty()) return;
    // The copy has to be made now, since the Save at the end of Init overwrites the text under
    // sname.
    const std::string aside = DamagedKey(sname, text);
    const std::string what = std::string(sname) + ": the saved shop state is not readable (" + problem + ")";
    if (engine::PlayerPrefs::SetString(aside, text))
        engine::Log::Warning(what + "; it is kept under \"" + aside + "\" and the shop goes on with " +
                             (m_save->Datas.empty() ? "the catalogue" : "the records that could be read"));
    else
        engine::Log::Error(what + " and could not be kept under \"" + aside + "\"");
}

void ShopData::Write(std::vector<ShopItemData::Save> items) {
    // Catches a catalogue whose Init never ran, as after a failed file load; writing then would
    // lose the stored state.
    if (!m_save) {
        engine::Log::Error(std::string(Name()) + ": saved before its state was restored; nothing written");
        return;
    }
    m_save->Datas = std::move(items);
    engine::PlayerPrefs::SetString(Name(), Encode(*m_save));
}

namespace {

// The first three steps of Init, shared by both catalogues: positions, saved state by position, the
// first item owned; the last current item, or 0 when none is.
template <class Item>
int32_t Restore(std::vector<Item>& items, const ShopData::SaveData& save) {
    int32_t current = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        // Position is an item's identity: the authored Index is replaced by it and records are
        // matched by it, so reordering a catalogue file hands saved state to different items.
        item.Index = static_cast<int32_t>(i);
        if (i < save.Datas.size()) item.Load(save.Datas[i]);
        // Done after the saved state is applied, so that no record can lock the first item.
        if (i == 0) item.Lock = false;
        // With records 1 and 3 both marked used, 3 wins; the caller's SetCurrent then clears the
        // other mark.
        if (item.Used) current = static_cast<int32_t>(i);
    }
    return current;
}

template <class Item>
std::vector<ShopItemData::Save> Records(const std::vector<Item>& items) {
    std::vector<ShopItemData::Save> out;
    out.reserve(items.size());
    for (const Item& item : items) out.push_back(item.GetSave());
    return out;
}

// Gives 0 for an empty list as well, so the result is not proof that an item exists; ItemAt turns
// that case into null.
template <class Item>
int32_t FirstUsed(const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Used) return static_cast<int32_t>(i);
    return 0;
}

// The pointer goes into the vector itself and is valid only until the list is resized or replaced.
template <class Item>
Item* ItemAt(std::vector<Item>& items, int32_t idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= items.size()) return nullptr;
    return &items[static_cast<size_t>(idx)];
}

}  // namespace

void ShopCars::Save() {
    Write(Records(DataList));
}

void ShopCars::Init() {
    // Load comes first because Restore reads *m_save, which is unset until then.
    Load(kName);
    const int32_t current = Restore(DataList, *m_save);
    // A car without a record (a first run, a car new to the catalogue) still gets one current colour,
    // as one with a record that lists no colours does.
    for (size_t i = m_save->Datas.size(); i < DataList.size(); ++i) DataList[i].SetCurrentColour(0);
    // Set before saving, so the stored records carry a single current car.
    SetCurrent(current);
    Save();
}

// Changes memory and the user's CarSkin but does not save the catalogue; the caller does that. An
// index outside the list leaves no car marked, and CarSkin then becomes 0 through GetCurrent.
void ShopCars::SetCurrent(int32_t idx) {
    for (size_t i = 0; i < DataList.size(); ++i) DataList[i].Used = static_cast<int64_t>(i) == idx;
    GGame::Game::User().CarSkin.SetValue(GetCurrent());
}

int32_t ShopCars::GetCurrent() const {
    return FirstUsed(DataList);
}

bool ShopCars::IsLock(int32_t idx) const {
    // An index without a car counts as locked, so a caller cannot take it for an owned one.
    if (idx < 0 || idx >= Count()) return true;
    return DataList[static_cast<size_t>(idx)].Lock;
}

// Empty both for an index outside the list and for a car whose template is not registered under
// Vehicles/ plus its name.
std::optional<std::string> ShopCars::GetCarPrefab(int32_t idx) const {
    if (idx < 0 || idx >= Count()) return std::nullopt;
    std::string name = "Vehicles/" + DataList[static_cast<size_t>(idx)].Name;
    if (!engine::Templates::Has(name)) return std::nullopt;
    return name;
}

std::optional<std::string> ShopCars::GetCurrentCarPrefab() const {
    return GetCarPrefab(GetCurrent());
}

ShopCarData* ShopCars::At(int32_t idx) {
    return ItemAt(DataList, idx);
}

bool ShopCars::Reward(int32_t idx) {
    ShopCarData* car = At(idx);
    if (!car) return false;
    // Opened before the first change and held until return, so whatever SetCurrent and Save write
    // to the store belongs to one group. A bad index has already returned by this point.
    engine::PrefsChangeGroup reward(engine::PlayerPrefs::Store(), engine::PrefsCommit::PowerSafe);
    car->Lock = false;
    SetCurrent(idx);
    Save();
    return true;
}

void ShopControls::Save() {
    Write(Records(DataList));
}

void ShopControls::Init() {
    Load(kName);
    // Restore runs first, as the argument, and SetCurrent then reduces the used marks to the one
    // it chose.
    SetCurrent(Restore(DataList, *m_save));
    Save();
}

// Unlike the car version this touches only the list; no user value follows the chosen control.
void ShopControls::SetCurrent(int32_t idx) {
    for (size_t i = 0; i < DataList.size(); ++i) DataList[i].Used = static_cast<int64_t>(i) == idx;
}

int32_t ShopControls::GetCurrent() const {
    return FirstUsed(DataList);
}

// Null only when the catalogue is empty, since GetCurrent falls back to 0 when nothing is marked.
ShopControlData* ShopControls::GetCurrentData() {
    return ItemAt(DataList, GetCurrent());
}

ShopControlData* ShopControls::At(int32_t idx) {
    return ItemAt(DataList, idx);
}
