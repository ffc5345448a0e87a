#pragma once
// The car-skin registry: known skins and the unlocked ones. Nothing in the game fills the list, so its
// queries answer for an empty registry unless a caller adds records.
#include <vector>

#include "foundation/AttrValue.h"
#include "model/CarSkinInfo.h"

class SkinManager {
public:
    // Creates the holders without initialising them: nothing is read or written until UnlockSkin.
    SkinManager() = default;
    SkinManager(const SkinManager&) = delete;
    SkinManager& operator=(const SkinManager&) = delete;

    std::vector<CarSkinInfo> SkinList;
    IntAttrValue CurrentSkinId{"CurrentSkinId", 1};
    // Unlocked skin ids in unlock order; a repeated unlock is kept twice.
    IntListAttrValue UnlockedSkin{"UnlockedSkin", ""};
    IntAttrValue CurrentParking{"CurrentParking", 0};

    void Init() {}
    // Stores the id at once after the ids of earlier runs, then marks the first record with that id
    // unlocked (if there is one).
    void UnlockSkin(int32_t skinId);
    // The first record with the id; none when there is no such record. Valid until SkinList changes.
    CarSkinInfo* GetSkinInfo(int32_t id);
    CarSkinInfo* GetCurrSkinInfo();
    bool HasVideoRewardSkin() const;
    // A uniform pick among the locked records; none when every record is unlocked.
    CarSkinInfo* GetRandVideoRewardSkin();
    bool HasChestRewardSkin() const;
    CarSkinInfo* GetRandChestRewardSkin();

private:
    CarSkinInfo* PickLocked();
};
