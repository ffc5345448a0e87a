#pragma once
// The run's two shop catalogues. Each is read from its data file under the assets folder on first use
// and restored from the preference store (Init) right then, so every screen that shows or changes a
// catalogue finds it restored. A catalogue file with a problem is reported (file and field) and gives
// an empty catalogue that never writes the store, so a broken file costs the player nothing saved.
//
// Catalogue files: {"DataList": [item, ...]}. A car item has "Name", "Icon", the authored item fields
// and "Colours" (a list of colour items with "Icon", "Mat1" and the item fields); a control item has
// "SteerWheel", "GearRail", "GearStick" and the item fields. The item fields are "Index", "Lock",
// "WatchVideo", "VideoCount" (at least 1) and "Coin" (at least 0). Every member is required and no
// other is allowed. Pictures are sprite paths below the assets folder.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shop/ShopData.h"

class ShopCatalogues {
public:
    static constexpr std::string_view kCarsAsset = "Shop/cars";
    static constexpr std::string_view kControlsAsset = "Shop/controls";

    // The restored catalogues; every call in a world gives the same one (a new world, a new run).
    static const std::shared_ptr<ShopCars>& Cars();
    static const std::shared_ptr<ShopControls>& Controls();

    // Fills out from a catalogue document; empty when it was sound, otherwise "<file>: <field>: <what>"
    // and out holds no items.
    static std::string ReadCars(const nlohmann::json& doc, std::string_view file, ShopCars& out);
    static std::string ReadControls(const nlohmann::json& doc, std::string_view file, ShopControls& out);
    // The same from the asset at path (found as engine::Resources finds data files).
    static std::string LoadCars(std::string_view path, ShopCars& out);
    static std::string LoadControls(std::string_view path, ShopControls& out);
};
