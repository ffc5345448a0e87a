#include "model/SkinManager.h"

#include <algorithm>

#include "foundation/RandomTools.h"

void SkinManager::UnlockSkin(int32_t skinId) {
    // The holder is left unread at start; the first unlock of a run loads the ids stored by earlier runs,
    // so appending does not overwrite them with this run's ids alone.
    if (!UnlockedSkin.Value()) UnlockedSkin.Init();
    UnlockedSkin.Add(skinId);
    if (CarSkinInfo* info = GetSkinInfo(skinId)) info->IsUnlock = true;
}

CarSkinInfo* SkinManager::GetSkinInfo(int32_t id) {
    auto it =
        std::find_if(SkinList.begin(), SkinList.end(), [id](const CarSkinInfo& s) { return s.SkinId == id; });
    return it == SkinList.end() ? nullptr : &*it;
}

CarSkinInfo* SkinManager::GetCurrSkinInfo() {
    return GetSkinInfo(CurrentSkinId.Value());
}

bool SkinManager::HasVideoRewardSkin() const {
    return std::any_of(SkinList.begin(), SkinList.end(), [](const CarSkinInfo& s) { return !s.IsUnlock; });
}

CarSkinInfo* SkinManager::GetRandVideoRewardSkin() {
    return PickLocked();
}

bool SkinManager::HasChestRewardSkin() const {
    return HasVideoRewardSkin();
}

CarSkinInfo* SkinManager::GetRandChestRewardSkin() {
    return PickLocked();
}

CarSkinInfo* SkinManager::PickLocked() {
    std::vector<CarSkinInfo*> locked;
    for (CarSkinInfo& s : SkinList)
        if (!s.IsUnlock) locked.push_back(&s);
    // The pick helper must not see an empty list.
    if (locked.empty()) return nullptr;
    return RandomTools::PickRandomOne(locked);
}
