#pragma once
// One of the shop screen's six item slots: the picture of a car, a colour or a control, its badges
// (current, locked, videos to watch) and selection frame, and the buying and video unlocking of the
// item it shows. The slot is refilled as the player pages; the catalogue keeps the item's state.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "shop/ShopData.h"
#include "ui/ShopParts.h"

class UIShopItem : public engine::Behaviour {
public:
    enum class ShopType : int32_t { Car = 0, Control = 1, Colour = 2 };

    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::GameObject> SelectFrame;
    engine::Ref<engine::GameObject> CurrentIcon;
    // The video badge with its progress text, and the lock badge.
    engine::Ref<engine::GameObject> Ad;
    engine::Ref<engine::GameObject> Lock;
    engine::Ref<engine::Text> AdText;
    // Inside the lock badge: the price of an item bought with coins, hidden for a video item.
    engine::Ref<engine::GameObject> PriceTag;
    engine::Ref<engine::Text> PriceText;
    // The slot's position among the six.
    int32_t SlotIndex = 0;
    bool IsSelect = false;

    void SetData(ShopPageParts* page, std::shared_ptr<ShopCars> cars, ShopCarData* car);
    void SetData(ShopPageParts* page, std::shared_ptr<ShopControls> controls, ShopControlData* control);
    void SetData(ShopPageParts* page, std::shared_ptr<ShopCars> cars, ShopCarData* car,
                 ShopColourData* colour);
    // The badges and the selection from the item's state.
    void Refresh();
    // Shows or hides the selection frame; selecting also sets the screen's buttons for the item, and
    // makes an owned item current.
    void SetSelect(bool sel);
    // Makes the item the current one of its catalogue (a colour: of its car); nothing is saved.
    void SetCurrent();
    // With enough coins, buys the locked coin item and saves its catalogue.
    void Buy();
    // For a locked video item, asks for a rewarded video; each one watched to its reward counts, and
    // the item is owned once enough have been.
    void WatchVideo();
    // The slot's button: selects it on its page.
    void OnClick();

    ShopType Type() const { return m_type; }
    ShopItemData* Item() const { return m_ShopItemData; }
    // The car of a car or colour slot.
    ShopCarData* Car() const { return m_ShopCarData; }
    ShopPageParts* Page() const { return m_page.get(); }
    void RefreshCurrentIcon();

private:
    // What one rewarded video grants, applied to the item it was asked for even if the slot has
    // moved on to another item or the screen has closed by the time the answer comes.
    struct VideoRequest;
    static void OnRewardedVideo(const VideoRequest& request);
    void Fill(ShopPageParts* page, ShopType type, std::shared_ptr<ShopData> data, ShopItemData* item);
    // Hides the buy, no-money and video buttons.
    void HideButtons();
    void ReportPurchase() const;

    ShopType m_type = ShopType::Car;
    engine::Ref<ShopPageParts> m_page;
    std::shared_ptr<ShopData> m_ShopData;
    ShopItemData* m_ShopItemData = nullptr;
    ShopCarData* m_ShopCarData = nullptr;
    ShopControlData* m_ShopControlData = nullptr;
    ShopColourData* m_ShopColourData = nullptr;
};
