/*
 * Copies the player's state between shop items and their save records; a car nests one record per
 * colour and ends loading with a single current colour.
 */
#include "shop/ShopItemData.h"

#include <algorithm>

ShopItemData::Save ShopItemData::GetSave() const {
    return Save{Index, Used, Lock, VideoWatched, {}};
}

void ShopItemData::Load(const Save& save) {
    if (save.Unread) return;
    Used = save.Used;
    Lock = save.Lock;
    VideoWatched = save.VideoWatched;
}

ShopItemData::Save ShopCarData::GetSave() const {
    Save s = ShopItemData::GetSave();
    s.SubSaves.reserve(Colours.size());
    for (const ShopColourData& c : Colours) s.SubSaves.push_back(c.GetSave());
    return s;
}

void ShopCarData::Load(const Save& save) {
    ShopItemData::Load(save);
    int32_t current = 0;
    const size_t n = std::min(save.SubSaves.size(), Colours.size());
    for (size_t j = 0; j < n; ++j) {
        Colours[j].Load(save.SubSaves[j]);
        // With colours 1 and 3 both saved as used, current ends at 3 and SetCurrentColour clears
        // 1. A colour whose record is Unread keeps its own Used, which still counts here.
        if (Colours[j].Used) current = static_cast<int32_t>(j);
    }
    SetCurrentColour(current);
}

void ShopCarData::SetCurrentColour(int32_t idx) {
    for (size_t j = 0; j < Colours.size(); ++j) Colours[j].Used = static_cast<int64_t>(j) == idx;
}

int32_t ShopCarData::GetCurrentColour() const {
    for (size_t j = 0; j < Colours.size(); ++j)
        if (Colours[j].Used) return static_cast<int32_t>(j);
    return 0;
}
