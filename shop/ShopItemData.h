#pragma once
// One sellable item of a shop catalogue: its authored price and unlock kind, and the player's state of
// it (owned, current, rewarded videos watched), which a Save record carries to and from the store.
#include <cstdint>
#include <string>
#include <vector>

class ShopItemData {
public:
    // The saved state of one item; a car's record holds one per colour in SubSaves.
    struct Save {
        int32_t Index = 0;
        bool Used = false;
        bool Lock = false;
        int32_t VideoWatched = 0;
        std::vector<Save> SubSaves;
        // Read from a stored record with a member at fault: the item keeps its own state (its
        // colours still take their records). Never written.
        bool Unread = false;

        bool operator==(const Save&) const = default;
    };

    virtual ~ShopItemData() = default;

    // Position in the catalogue; the catalogue's Init rewrites it for cars and controls.
    int32_t Index = 0;
    // Runtime only: the current item of its catalogue (for a colour, of its car).
    bool Used = false;
    // The player does not own the item yet.
    bool Lock = true;
    // Unlocked by rewarded videos instead of bought with coins.
    bool WatchVideo = false;
    int32_t VideoCount = 1;
    // Price in coins.
    int32_t Coin = 0;
    // Runtime only: rewarded videos watched so far for this item.
    int32_t VideoWatched = 0;

    virtual Save GetSave() const;
    // Takes the player's state from the record (none from an Unread one); what was authored stays.
    virtual void Load(const Save& save);
};

class ShopColourData : public ShopItemData {
public:
    // Picture shown in the shop (a sprite path).
    std::string Icon;
    // Not read by the game.
    std::string Mat1;
};

class ShopCarData : public ShopItemData {
public:
    // Also the name of the car's model resource below "Vehicles/".
    std::string Name;
    std::string Icon;
    std::vector<ShopColourData> Colours;

    // The car's record with one record per colour, in colour order.
    Save GetSave() const override;
    // The car's state, then each colour that has a saved record; the last colour saved as current wins,
    // and the first colour is current when none was.
    void Load(const Save& save) override;
    // Only the colour at idx is current; an idx outside the list leaves none current.
    void SetCurrentColour(int32_t idx);
    // The first current colour, or 0 when none is.
    int32_t GetCurrentColour() const;
};

class ShopControlData : public ShopItemData {
public:
    // The steering wheel is also the item's shop picture; rail and stick show in the preview.
    std::string SteerWheel;
    std::string GearRail;
    std::string GearStick;
};
