// The shop's saved state, a stored text: one that reads is written back in the stored form, which
// reads as the same record and is stable; one that does not read leaves the shop without saved items
// and keeps the text, byte for byte, under the damaged key, so nothing the player had is lost.
#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "shop/ShopCatalogues.h"
#include "shop/ShopData.h"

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
        fuzz::Require(save == ShopData::SaveData{}, "a refused text gives no saved items");
    }

    // The same text as the store holds it.
    if (!engine::PlayerPrefs::SetString(ShopCars::kName, text)) return 0;
    ShopCars cars;
    cars.Load(ShopCars::kName);
    fuzz::Require(cars.SavedState().has_value(), "a load always leaves a record");
    if (problem.empty() || text.empty()) {
        fuzz::Require(*cars.SavedState() == save, "the loaded record is the text's");
        fuzz::Require(!engine::PlayerPrefs::HasKey(std::string(ShopCars::kName) + ".damaged"),
                      "a sound text is not set aside");
    } else {
        fuzz::Require(cars.SavedState()->Datas.empty(), "a damaged text gives no saved items");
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
