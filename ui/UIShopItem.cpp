/*
 * Runs one slot of the shop: it shows a car, a control or a car's colour, and unlocks it for coins
 * or for a number of rewarded videos. SetData binds the slot to an item of a shared catalogue and
 * refreshes it; OnClick hands the slot to its page. SetSelect decides which of the shop's shared
 * buttons appear, and makes an unlocked item current at once. Buy and OnRewardedVideo unlock the
 * item, make it current and save the catalogue, in that order.
 */
#include "ui/UIShopItem.h"

#include <string>

#include "ads/Ads.h"
#include "analytics/GAWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GamePlay.h"
#include "model/Game.h"
#include "services/AudioManager.h"
#include "ui/ScreenHelpers.h"

using screen_steps::Show;

namespace {

std::string Progress(const ShopItemData& item) {
    return std::to_string(item.VideoWatched) + "/" + std::to_string(item.VideoCount);
}

}  // namespace

// What a reward needs, copied when the video starts. By the time it ends the slot may be destroyed
// or filled with another item, so the slot's own fields no longer tell which item the video was
// for.
struct UIShopItem::VideoRequest {
    engine::Ref<UIShopItem> slot;
    ShopType type;
    // Holding the catalogue keeps the item alive whatever happens to the screen.
    std::shared_ptr<ShopData> data;
    ShopItemData* item;
    // Null for a control; for a colour, the car it belongs to.
    ShopCarData* car;
};

// Clears the three typed pointers, so each SetData must set its own after this call and before
// Refresh. A control left over in a reused slot would make SetSelect put that control's sprites on
// the preview for a car.
void UIShopItem::Fill(ShopPageParts* page, ShopType type, std::shared_ptr<ShopData> data,
                      ShopItemData* item) {
    m_page = page;
    m_type = type;
    m_ShopData = std::move(data);
    m_ShopItemData = item;
    m_ShopCarData = nullptr;
    m_ShopControlData = nullptr;
    m_ShopColourData = nullptr;
}

void UIShopItem::SetData(ShopPageParts* page, std::shared_ptr<ShopCars> cars, ShopCarData* car) {
    Fill(page, ShopType::Car, std::move(cars), car);
    m_ShopCarData = car;
    if (engine::Image* icon = Icon.get()) icon->sprite = car->Icon;
    Refresh();
}

void UIShopItem::SetData(ShopPageParts* page, std::shared_ptr<ShopControls> controls,
                         ShopControlData* control) {
    Fill(page, ShopType::Control, std::move(controls), control);
    m_ShopControlData = control;
    if (engine::Image* icon = Icon.get()) icon->sprite = control->SteerWheel;
    Refresh();
}

void UIShopItem::SetData(ShopPageParts* page, std::shared_ptr<ShopCars> cars, ShopCarData* car,
                         ShopColourData* colour) {
    // The item is the colour while the catalogue is that of the cars, so saving a colour means
    // saving the cars.
    Fill(page, ShopType::Colour, std::move(cars), colour);
    m_ShopCarData = car;
    m_ShopColourData = colour;
    if (engine::Image* icon = Icon.get()) icon->sprite = colour->Icon;
    Refresh();
}

// SetCurrent calls this on the slots instead of Refresh: Refresh runs SetSelect, which calls
// SetCurrent for a selected unlocked item, and the two would call each other without end.
void UIShopItem::RefreshCurrentIcon() {
    if (m_ShopItemData) Show(CurrentIcon, m_ShopItemData->Used);
}

void UIShopItem::Refresh() {
    const ShopItemData* item = m_ShopItemData;
    if (!item) return;
    RefreshCurrentIcon();
    ShopPageParts* page = m_page.get();
    // This does more than draw: if this is the page's selected item and it is unlocked, SetSelect
    // makes it current.
    SetSelect(page && page->SelectedItemIdx == item->Index);
    Show(Lock, item->Lock);
    // Hidden for a locked coin item too: the slot may have shown a video item before.
    Show(Ad, item->WatchVideo && item->Lock);
    if (engine::Text* text = AdText.get()) text->text = Progress(*item);
    Show(PriceTag, !item->WatchVideo);
    if (engine::Text* price = PriceText.get()) price->text = std::to_string(item->Coin);
}

void UIShopItem::SetSelect(bool sel) {
    Show(SelectFrame, sel);
    IsSelect = sel;
    if (!sel || !m_ShopItemData) return;
    ShopPageParts* page = m_page.get();
    ShopScreenParts* shop = page ? page->Shop.get() : nullptr;
    if (!shop) return;
    // Done before the lock is looked at, so a control can be previewed before it is paid for.
    if (const ShopControlData* control = m_ShopControlData) {
        if (engine::Image* img = shop->GearRailImg.get()) img->sprite = control->GearRail;
        if (engine::Image* img = shop->GearStickImg.get()) img->sprite = control->GearStick;
        if (engine::Image* img = shop->SteerWheelImg.get()) img->sprite = control->SteerWheel;
    }
    Show(shop->BtnBuyNoMoney, false);
    const ShopItemData& item = *m_ShopItemData;
    if (!item.Lock) {
        Show(shop->BtnBuy, false);
        Show(shop->BtnVideo, false);
        SetCurrent();
    } else if (item.WatchVideo) {
        Show(shop->BtnBuy, false);
        Show(shop->BtnVideo, true);
        shop->PreloadVideo();
    } else {
        Show(shop->BtnVideo, false);
        for (const engine::Ref<engine::Text>& ref : shop->BtnBuyCoinTexts)
            if (engine::Text* text = ref.get()) text->text = std::to_string(item.Coin);
        // Exactly the price is enough, as in Buy: 500 coins buy an item of 500, while 499 bring up
        // the other button.
        const bool affordable = GGame::Game::User().Coins.Value() >= item.Coin;
        Show(shop->BtnBuy, affordable);
        Show(shop->BtnBuyNoMoney, !affordable);
    }
}

// A colour is current for its car, the other kinds for their whole catalogue. The shop's slots are
// then all updated, because the item that was current before must lose its mark.
void UIShopItem::SetCurrent() {
    if (!m_ShopItemData) return;
    if (m_type == ShopType::Colour)
        m_ShopCarData->SetCurrentColour(m_ShopItemData->Index);
    else
        m_ShopData->SetCurrent(m_ShopItemData->Index);
    ShopPageParts* page = m_page.get();
    if (ShopScreenParts* shop = page ? page->Shop.get() : nullptr)
        for (const engine::Ref<UIShopItem>& ref : shop->ShopItems)
            if (UIShopItem* slot = ref.get()) slot->RefreshCurrentIcon();
}

void UIShopItem::HideButtons() {
    ShopPageParts* page = m_page.get();
    if (ShopScreenParts* shop = page ? page->Shop.get() : nullptr) {
        Show(shop->BtnBuyNoMoney, false);
        Show(shop->BtnBuy, false);
        Show(shop->BtnVideo, false);
    }
}

void UIShopItem::Buy() {
    ShopItemData* item = m_ShopItemData;
    // The lock is the guard against paying twice: a second tap finds the item open and stops here.
    if (!item || !item->Lock || item->WatchVideo) return;
    IntAttrValue& coins = GGame::Game::User().Coins;
    if (coins.Value() < item->Coin) return;
    {
        // The price, the item and its being current are stored as one: a kill in between must not
        // keep the coins spent without the item. The item is made current before the catalogue is
        // saved, so the next run opens with the item bought, as a video unlock does.
        engine::PrefsChangeGroup purchase(engine::PlayerPrefs::Store(), engine::PrefsCommit::PowerSafe);
        coins.SetValue(coins.Value() - item->Coin);
        item->Lock = false;
        SetCurrent();
        m_ShopData->Save();
    }
    Show(Lock, false);
    HideButtons();
    ReportPurchase();
}

void UIShopItem::ReportPurchase() const {
    GAWrapper* ga = GAWrapper::Instance.get();
    if (!ga) return;
    const int32_t index = m_ShopItemData->Index;
    switch (m_type) {
        case ShopType::Car:
            ga->PE_ShopGetCar(index);
            break;
        case ShopType::Control:
            ga->PE_ShopGetControl(index);
            ga->RE_ShopGoldBuySteerWheel(index, m_ShopItemData->Coin);
            break;
        case ShopType::Colour:
            ga->PE_ShopGetColor(m_ShopCarData->Index, index);
            break;
    }
}

void UIShopItem::WatchVideo() {
    ShopItemData* item = m_ShopItemData;
    if (!item || !item->Lock || !item->WatchVideo) return;
    Ads* ads = Ads::Instance.get();
    if (!ads) {
        engine::Log::Warning("Shop: no ad manager to show a rewarded video");
        return;
    }
    VideoRequest request{this, m_type, m_ShopData, item, m_ShopCarData};
    ads->ShowRewardedVideo(
        [request](bool isReqSucc, bool isRewarded, Advertiser) {
            if (isReqSucc && isRewarded) OnRewardedVideo(request);
        },
        AdPlacement::ShopVideo);
}

void UIShopItem::OnRewardedVideo(const VideoRequest& request) {
    if (Ads* ads = Ads::Instance.get())
        if (GamePlay* gp = GamePlay::Instance.get()) ads->LastRewardVideoLevel = gp->CurrentLevel;
    ShopItemData& item = *request.item;
    // The slot's own badges and buttons only while it still shows the item.
    UIShopItem* slot = request.slot.get();
    // A slot refilled during the video counts as no slot: the item is still granted, but the
    // badges and count of the item now shown stay untouched.
    if (slot && slot->m_ShopItemData != &item) slot = nullptr;

    // The count, the unlock with the item made current, and the catalogue are stored as one.
    engine::PrefsChangeGroup grant(engine::PlayerPrefs::Store(), engine::PrefsCommit::PowerSafe);
    // Held at the integer limit instead of wrapping round below VideoCount.
    item.VideoWatched = engine::Mathf::SaturatingAdd(item.VideoWatched, 1);
    if (slot)
        if (engine::Text* text = slot->AdText.get()) text->text = Progress(item);
    // With a VideoCount of 3, the first two videos only raise the count to 1 and 2; the third
    // makes it 3 and unlocks the item.
    if (item.VideoWatched >= item.VideoCount) {
        item.Lock = false;
        if (slot) {
            // Both badges go, as the slot's next refresh would show it.
            Show(slot->Lock, false);
            Show(slot->Ad, false);
            slot->SetCurrent();
            slot->HideButtons();
        } else if (request.type == ShopType::Colour) {
            // The same choice as in SetCurrent, made from the request because there is no slot to
            // ask.
            request.car->SetCurrentColour(item.Index);
        } else {
            request.data->SetCurrent(item.Index);
        }
    }
    if (GAWrapper* ga = GAWrapper::Instance.get()) {
        switch (request.type) {
            case ShopType::Colour:
                ga->RE_ShopVideoGotColor(request.car->Index, item.Index);
                ga->PE_ShopGetColor(request.car->Index, item.Index);
                break;
            case ShopType::Control:
                ga->RE_ShopVideoGotSteerWheel(item.Index);
                ga->PE_ShopGetControl(item.Index);
                break;
            case ShopType::Car:
                ga->RE_ShopVideoGotCar(item.Index);
                ga->PE_ShopGetCar(item.Index);
                break;
        }
    }
    // Saved after every rewarded video, not only on the unlock, so a count of 1 out of 3 is kept.
    // The change group is still open here and closes on return.
    request.data->Save();
}

void UIShopItem::OnClick() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayButtonSound();
    if (ShopPageParts* page = m_page.get()) page->OnSelect(this);
}
