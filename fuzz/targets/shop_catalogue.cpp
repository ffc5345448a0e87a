// Shop catalogue files, read from the assets as the shop reads them, as cars and as controls: a
// refused file names itself and gives an empty catalogue; an accepted one holds only sound items, and
// restoring it against an empty store gives one record per item and one current item.
#include <set>

#include "engine/core/Resources.h"
#include "fuzz/FuzzSupport.h"
#include "shop/ShopCatalogues.h"

namespace {
// Takes the item type they share, so cars, their colours and controls all go through the same
// check.
void CheckItem(const ShopItemData& item) {
    fuzz::Require(item.VideoCount >= 1 && item.Coin >= 0, "video count at least 1 and coins at least 0");
}

// Works for any catalogue with Init, SavedState and DataList. The preferences are cleared before
// Init, so it cannot pick up a record saved by an earlier input or by the other catalogue.
template <class Catalogue>
void CheckRestore(Catalogue& c) {
    fuzz::ClearPrefs();
    c.Init();
    // The presence test comes first, so the size is not read from an absent record.
    fuzz::Require(c.SavedState().has_value() && c.SavedState()->Datas.size() == c.DataList.size(),
                  "one record per item");
    size_t used = 0;
    // The flags are added as numbers: 0, 1, 0 gives 1, while two current items would give 2. An
    // empty catalogue has no item to be current and must give 0.
    for (const auto& item : c.DataList) used += item.Used;
    fuzz::Require(used == (c.DataList.empty() ? 0u : 1u), "one current item");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SharedWorld();
    fuzz::WriteAsset(std::filesystem::path("Shop") / "fuzz.json", fuzz::Text(data, size));

    ShopCars cars;
    // Two blank cars are put in first, so an empty list after a refusal shows that the load
    // cleared it.
    cars.DataList.resize(2);
    std::string error = ShopCatalogues::LoadCars("Shop/fuzz", cars);
    if (!error.empty()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        fuzz::Require(error.rfind("Shop/fuzz", 0) == 0, "the error names the file");
        fuzz::Require(cars.DataList.empty(), "a refused file gives an empty catalogue");
    } else {
        std::set<std::string> names;
        for (const auto& car : cars.DataList) {
            CheckItem(car);
            // The second part of insert's result is false when the name is already in the set, so
            // a repeated name fails here.
            fuzz::Require(!car.Name.empty() && names.insert(car.Name).second, "cars have names of their own");
            fuzz::Require(engine::Resources::IsSafeRelative(car.Icon), "pictures lie below the assets");
            for (const auto& colour : car.Colours) {
                CheckItem(colour);
                fuzz::Require(engine::Resources::IsSafeRelative(colour.Icon),
                              "pictures lie below the assets");
            }
        }
        CheckRestore(cars);
    }

    // The same file is now read as controls, whatever came of it as cars, because one form may be
    // refused where the other is accepted.
    ShopControls controls;
    controls.DataList.resize(2);
    error = ShopCatalogues::LoadControls("Shop/fuzz", controls);
    if (!error.empty()) {
        fuzz::Require(error.rfind("Shop/fuzz", 0) == 0, "the error names the file");
        fuzz::Require(controls.DataList.empty(), "a refused file gives an empty catalogue");
    } else {
        for (const auto& control : controls.DataList) {
            CheckItem(control);
            fuzz::Require(engine::Resources::IsSafeRelative(control.SteerWheel) &&
                              engine::Resources::IsSafeRelative(control.GearRail) &&
                              engine::Resources::IsSafeRelative(control.GearStick),
                          "pictures lie below the assets");
        }
        CheckRestore(controls);
    }
    return 0;
}
