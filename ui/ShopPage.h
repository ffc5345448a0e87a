#pragma once
// The shop screen's tabs. Each page shows its catalogue in blocks of six in the screen's shared slots,
// remembers the item selected on it, and opens on the block that holds its current item.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "shop/ShopData.h"
#include "ui/ShopParts.h"

class UIShopItem;

class ShopPage : public ShopPageParts {
public:
    static constexpr int32_t kSlots = 6;

    // The tab's title.
    std::string Name;
    engine::Ref<engine::Image> TabBg;
    // Catalogue position of the item in the first slot; a multiple of six.
    int32_t itemStartIdx = 0;

    virtual int32_t ItemCount() const { return 0; }
    // The catalogue position of the page's current item.
    virtual int32_t GetCurrent() { return 0; }
    // Shows the page: title, tab colour, the current item selected on its block, the page dots.
    virtual void SetActive();
    virtual void SetInactive();
    // Fills the slots with the block starting at itemStartIdx, hiding slots past the end; the buy and
    // video buttons show only while the selected item is on the block.
    virtual void RefreshPage();
    // The previous and next block, when there is one.
    virtual void LastPage();
    virtual void NextPage();

    // The tab's button.
    void OnClickTab();
    void OnSelect(UIShopItem* slot) override;
    // One dot per block of six, none for a single block, and the mark on the block shown; the arrows
    // while there is a block before or after it.
    void RefreshPagePoints();

protected:
    void Awake() override;
    // Puts the item at catalogue position p into the slot.
    virtual void FillSlot(UIShopItem&, int32_t) {}
};

class ShopPage_Car : public ShopPage {
public:
    std::shared_ptr<ShopCars> Data;

    int32_t ItemCount() const override { return Data ? Data->Count() : 0; }
    int32_t GetCurrent() override { return Data ? Data->GetCurrent() : 0; }
    void SetActive() override;

protected:
    void FillSlot(UIShopItem& slot, int32_t p) override;
};

// The colours of the car selected on the car page.
class ShopPage_Colours : public ShopPage {
public:
    engine::Ref<ShopPage_Car> PageCar;
    std::shared_ptr<ShopCars> Data;

    int32_t ItemCount() const override;
    // Takes the car page's selected car, then gives its current colour.
    int32_t GetCurrent() override;
    void SetActive() override;
    ShopCarData* Car() const { return m_ShopCarData; }

protected:
    void FillSlot(UIShopItem& slot, int32_t p) override;

private:
    ShopCarData* m_ShopCarData = nullptr;
};

class ShopPage_Controls : public ShopPage {
public:
    std::shared_ptr<ShopControls> Data;

    int32_t ItemCount() const override { return Data ? Data->Count() : 0; }
    int32_t GetCurrent() override { return Data ? Data->GetCurrent() : 0; }
    void SetActive() override;

protected:
    void FillSlot(UIShopItem& slot, int32_t p) override;
};
