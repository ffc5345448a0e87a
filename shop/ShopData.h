#pragma once
// The shop's catalogues: cars (each with its colours) and steering controls. The items are authored in
// data files; the player's state of them lives in the preference store as one compact JSON text per
// catalogue, under the catalogue's name. Init restores and normalises that state (the first item owned,
// exactly one current item) and writes it back; purchases and watched videos end with Save.
//
// A stored text that is not JSON, or not a saved state, is read as no saved state; one with records at
// fault is read but for those records, whose items keep their authored state. Either way the text is
// kept under "<name>.damaged" (a later one beside it with a number) and a warning names the key, so
// the player's record can still be mended by hand. "Index" is never used, so nothing it holds is a
// fault.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shop/ShopItemData.h"

class ShopData {
public:
    // The saved state of a catalogue: one record per item, in catalogue order.
    struct SaveData {
        std::vector<ShopItemData::Save> Datas;

        bool operator==(const SaveData&) const = default;
    };

    virtual ~ShopData() = default;

    virtual int32_t Count() const { return 0; }
    // Writes the items' state under Name(). Needs the record that Init makes; before it, nothing is
    // written (an error says so).
    virtual void Save() {}
    virtual void Init() {}
    virtual void SetCurrent(int32_t) {}
    // The catalogue's name, which is also its preference key.
    virtual std::string_view Name() const { return {}; }

    // Reads the text under sname into the saved-state record; no text, an empty one or one that is no
    // saved state gives a record without items.
    void Load(std::string_view sname);
    // The record of the last Load or Save; none before the first Load.
    const std::optional<SaveData>& SavedState() const { return m_save; }

    // The stored form: compact JSON with the members in a fixed order.
    static std::string Encode(const SaveData& save);
    // Reads a stored text: members that are missing take 0, false or an empty list, and others are
    // ignored. Empty when all of it was read; otherwise the first fault: a text that is no saved state
    // gives no records, and an item record at fault is marked Unread while the others are read.
    static std::string Decode(std::string_view text, SaveData& out);
    // The key a damaged text of the key is kept under: "<key>.damaged", or with ".2", ".3", ... when
    // that holds a different text already. The key that holds the same text, if one does.
    static std::string DamagedKey(std::string_view key, std::string_view text);

protected:
    // Refills the record from the items' records and writes its text under Name().
    void Write(std::vector<ShopItemData::Save> items);

    std::optional<SaveData> m_save;
};

class ShopCars : public ShopData {
public:
    static constexpr std::string_view kName = "ShopCars";

    std::vector<ShopCarData> DataList;

    int32_t Count() const override { return static_cast<int32_t>(DataList.size()); }
    void Save() override;
    void Init() override;
    // Makes car idx the only current one and writes the current car's position to the profile's
    // CarSkin (0 when idx is outside the catalogue and so no car is current).
    void SetCurrent(int32_t idx) override;
    std::string_view Name() const override { return kName; }

    // The first current car, or 0 when none is.
    int32_t GetCurrent() const;
    // True when idx is outside the catalogue.
    bool IsLock(int32_t idx) const;
    // The template "Vehicles/<Name>" of car idx, or of the current car; none when idx is outside the
    // catalogue or no such template is registered.
    std::optional<std::string> GetCarPrefab(int32_t idx) const;
    std::optional<std::string> GetCurrentCarPrefab() const;
    // Car idx; none outside the catalogue.
    ShopCarData* At(int32_t idx);
    // A car given as a reward: owned, current and saved, with the profile's CarSkin, as one change
    // group, so the next Init keeps it. False, with nothing changed, when idx is outside the
    // catalogue.
    bool Reward(int32_t idx);
};

class ShopControls : public ShopData {
public:
    static constexpr std::string_view kName = "ShopControls";

    std::vector<ShopControlData> DataList;

    int32_t Count() const override { return static_cast<int32_t>(DataList.size()); }
    void Save() override;
    void Init() override;
    void SetCurrent(int32_t idx) override;
    std::string_view Name() const override { return kName; }

    int32_t GetCurrent() const;
    // The control at GetCurrent(); none for an empty catalogue.
    ShopControlData* GetCurrentData();
    ShopControlData* At(int32_t idx);
};
