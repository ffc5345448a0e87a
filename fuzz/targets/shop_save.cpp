// The shop's saved state, a stored text: one that reads is written back in the stored form, which
// reads as the same record and is stable; one that does not read keeps the text, byte for byte, under
// the damaged key, so nothing the player had is lost, and a record at fault takes no state of its own.
// "Index" is never used, so it is never the fault.
#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "shop/ShopCatalogues.h"
#include "shop/ShopData.h"

namespace {

// A record at fault takes none of its own state; its colour records are judged on their own.
void RequireNothingUnread(const ShopItemData::Save& record) {
    if (record.Unread)
        fuzz::Require(!record.Used && !record.Lock && record.VideoWatched == 0,
                      "a record at fault carries no state");
    for (const ShopItemData::Save& sub : record.SubSaves) RequireNothingUnread(sub);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SharedWorld();
    fuzz::ClearPrefs();
    const std::string text(fuzz::Text(data, size));

    ShopData::SaveData save;
    const std::string problem = ShopData::Decode(text, save);
    if (problem.empty()) {
        const std::string written = ShopData::Encode(save);
        ShopData::SaveData back;
        fuzz::Require(ShopData::Decode(written, back).empty(), "a written state reads");
        fuzz::Require(back == save, "a written state reads back as itself");
        fuzz::Require(ShopData::Encode(back) == written, "the stored form is stable");
    } else {
        // A record's fault names its path ("Datas[1].SubSaves[0].Lock ..."), never a text of the input.
        fuzz::Require(!problem.starts_with("Datas[") || problem.find(".Index ") == std::string::npos,
                      "Index decides nothing");
        for (const ShopItemData::Save& record : save.Datas) RequireNothingUnread(record);
    }

    // The same text as the store holds it.
    if (!engine::PlayerPrefs::SetString(ShopCars::kName, text)) return 0;
    ShopCars cars;
    cars.Load(ShopCars::kName);
    fuzz::Require(cars.SavedState().has_value(), "a load always leaves a record");
    fuzz::Require(*cars.SavedState() == save, "the loaded record is the text's");
    if (problem.empty() || text.empty()) {
        fuzz::Require(!engine::PlayerPrefs::HasKey(std::string(ShopCars::kName) + ".damaged"),
                      "a sound text is not set aside");
    } else {
        fuzz::Require(engine::PlayerPrefs::GetString(std::string(ShopCars::kName) + ".damaged") == text,
                      "a damaged text is kept as it was");
        fuzz::Require(engine::PlayerPrefs::GetString(ShopCars::kName) == text,
                      "reading never overwrites the stored text");
    }

    // The saved text restored against the shipped catalogue: one record per car, one current car, and
    // every colour record the catalogue has.
    static const ShopCars shipped = [] {
        ShopCars c;
        fuzz::Require(ShopCatalogues::LoadCars(ShopCatalogues::kCarsAsset, c).empty(),
                      "the shipped cars load");
        return c;
    }();
    ShopCars restored;
    restored.DataList = shipped.DataList;
    restored.Init();
    fuzz::Require(restored.SavedState()->Datas.size() == restored.DataList.size(), "one record per car");
    size_t used = 0;
    for (const auto& car : restored.DataList) used += car.Used;
    fuzz::Require(used == 1, "one current car");
    return 0;
}
