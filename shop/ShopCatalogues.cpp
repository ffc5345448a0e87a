/*
 * Turns catalogue JSON into checked item lists and keeps one restored catalogue of each kind per
 * world. A request goes through Restored, which on first use has LoadFrom find and parse the file
 * and ReadList check the document element by element, and then calls Init to lay the saved state
 * over the items. The Read functions return false at the first problem and leave its text in the
 * shared DataFields object, from which ReadList takes it. Reading is all or nothing: any error
 * leaves the list empty.
 */
#include "shop/ShopCatalogues.h"

#include <set>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "model/DataFields.h"

namespace {

using json = nlohmann::json;

// The run's catalogues are its world's.
struct Restoreds {
    std::shared_ptr<ShopCars> cars;
    std::shared_ptr<ShopControls> controls;
};
Restoreds& restored() {
    return engine::World::Current().Service<Restoreds>();
}

// Reads the members shared by cars, colours and controls. It does not reject unknown keys, because
// only the caller knows the full set of names its kind of item allows.
bool ReadItem(DataFields& in, const json& obj, const std::string& field, ShopItemData& out) {
    if (!in.Int(obj, "Index", field, out.Index) || !in.Bool(obj, "Lock", field, out.Lock) ||
        !in.Bool(obj, "WatchVideo", field, out.WatchVideo) ||
        !in.Int(obj, "VideoCount", field, out.VideoCount) || !in.Int(obj, "Coin", field, out.Coin))
        return false;
    // The ranges are checked after all five members are read: a VideoCount of 0 is refused, while
    // a Coin of 0 passes.
    if (out.VideoCount < 1) return in.Fail(DataFields::Member(field, "VideoCount"), "must be at least 1");
    if (out.Coin < 0) return in.Fail(DataFields::Member(field, "Coin"), "must be at least 0");
    return true;
}

bool ReadPicture(DataFields& in, const json& obj, std::string_view key, const std::string& field,
                 std::string& out) {
    if (!in.String(obj, key, field, out)) return false;
    // Only the form of the path is checked here; whether the picture exists is not looked up.
    if (!engine::Resources::IsSafeRelative(out))
        return in.Fail(DataFields::Member(field, key), "must be a path below the assets folder");
    return true;
}

bool ReadColour(DataFields& in, const json& obj, const std::string& field, ShopColourData& out) {
    return in.OnlyKeys(obj, {"Index", "Icon", "Mat1", "Lock", "WatchVideo", "VideoCount", "Coin"}, field) &&
           ReadPicture(in, obj, "Icon", field, out.Icon) && in.String(obj, "Mat1", field, out.Mat1) &&
           ReadItem(in, obj, field, out);
}

bool ReadCar(DataFields& in, const json& obj, const std::string& field, ShopCarData& out) {
    if (!in.OnlyKeys(obj, {"Name", "Icon", "Index", "Lock", "WatchVideo", "VideoCount", "Coin", "Colours"},
                     field) ||
        !in.String(obj, "Name", field, out.Name) || !ReadPicture(in, obj, "Icon", field, out.Icon) ||
        !ReadItem(in, obj, field, out))
        return false;
    if (out.Name.empty()) return in.Fail(DataFields::Member(field, "Name"), "must not be empty");
    const json* colours = in.Array(obj, "Colours", field);
    if (!colours) return false;
    const std::string coloursField = DataFields::Member(field, "Colours");
    // Sized up front so that each colour is read straight into its place. An empty Colours list is
    // accepted.
    out.Colours.resize(colours->size());
    for (size_t j = 0; j < colours->size(); ++j)
        if (!ReadColour(in, (*colours)[j], DataFields::Index(coloursField, j), out.Colours[j])) return false;
    return true;
}

bool ReadControl(DataFields& in, const json& obj, const std::string& field, ShopControlData& out) {
    return in.OnlyKeys(
               obj,
               {"SteerWheel", "GearRail", "GearStick", "Index", "Lock", "WatchVideo", "VideoCount", "Coin"},
               field) &&
           ReadPicture(in, obj, "SteerWheel", field, out.SteerWheel) &&
           ReadPicture(in, obj, "GearRail", field, out.GearRail) &&
           ReadPicture(in, obj, "GearStick", field, out.GearStick) && ReadItem(in, obj, field, out);
}

// The list of a catalogue document, each element read by readOne; the error, or empty.
template <class Item, class ReadOne>
std::string ReadList(const json& doc, std::string_view file, std::vector<Item>& out, ReadOne readOne) {
    out.clear();
    DataFields in{std::string(file)};
    const json* list = in.OnlyKeys(doc, {"DataList"}, "") ? in.Array(doc, "DataList", "") : nullptr;
    // Elements go into a local list that reaches out only when the whole document was sound. If
    // the top level is already wrong, list is null, the loop is skipped and the error is returned
    // below.
    std::vector<Item> items(list ? list->size() : 0);
    for (size_t i = 0; list && i < list->size(); ++i)
        if (!readOne(in, (*list)[i], DataFields::Index("DataList", i), items[i])) break;
    if (!in.ok()) return in.error();
    out = std::move(items);
    return {};
}

template <class Catalogue, class Read>
std::string LoadFrom(std::string_view path, Catalogue& out, Read read) {
    // Cleared here as well as in ReadList, because a file that is missing or does not parse
    // returns before ReadList runs.
    out.DataList.clear();
    std::optional<std::filesystem::path> file = engine::Resources::Find(path);
    if (!file) return std::string(path) + ": no such catalogue file";
    std::string problem;
    std::optional<json> doc = engine::ReadJsonFile(*file, problem);
    // Messages name the file relative to the resources root, with forward slashes on every
    // platform.
    const std::string name = file->lexically_relative(engine::Resources::Root()).generic_string();
    if (!doc) return name + ": " + problem;
    return read(*doc, name, out);
}

template <class Catalogue, class Load>
const std::shared_ptr<Catalogue>& Restored(std::shared_ptr<Catalogue>& held, std::string_view path,
                                           Load load) {
    // The pointer is set before loading and stays set after a failure, so a bad file is read and
    // reported once per world and not again at each request.
    if (!held) {
        held = std::make_shared<Catalogue>();
        std::string error = load(path, *held);
        // Init must not run after an error: it ends in a save, which would replace the player's
        // stored records with an empty list. Without Init the catalogue also has no m_save, so
        // later saves are refused by ShopData::Write.
        if (error.empty())
            held->Init();
        else
            engine::Log::Error("Shop: " + error + "; the " + std::string(held->Name()) +
                               " catalogue is empty for this run");
    }
    return held;
}

}  // namespace

std::string ShopCatalogues::ReadCars(const json& doc, std::string_view file, ShopCars& out) {
    std::string error = ReadList(doc, file, out.DataList, ReadCar);
    if (!error.empty()) return error;
    // A car's name selects its template in ShopCars::GetCarPrefab, so two cars sharing one would
    // show the same vehicle. The error points at the later one: with the same name at 0 and 3, the
    // insert fails at 3. ReadList has already filled the list by then, so it is cleared again.
    std::set<std::string> names;
    for (size_t i = 0; i < out.DataList.size(); ++i)
        if (!names.insert(out.DataList[i].Name).second) {
            out.DataList.clear();
            return std::string(file) + ": " + DataFields::Member(DataFields::Index("DataList", i), "Name") +
                   ": another car has this name";
        }
    return {};
}

std::string ShopCatalogues::ReadControls(const json& doc, std::string_view file, ShopControls& out) {
    return ReadList(doc, file, out.DataList, ReadControl);
}

std::string ShopCatalogues::LoadCars(std::string_view path, ShopCars& out) {
    return LoadFrom(path, out, ReadCars);
}

std::string ShopCatalogues::LoadControls(std::string_view path, ShopControls& out) {
    return LoadFrom(path, out, ReadControls);
}

const std::shared_ptr<ShopCars>& ShopCatalogues::Cars() {
    return Restored(restored().cars, kCarsAsset, LoadCars);
}

const std::shared_ptr<ShopControls>& ShopCatalogues::Controls() {
    return Restored(restored().controls, kControlsAsset, LoadControls);
}
