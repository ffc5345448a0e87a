/*
 * Shows a catalogue block by block in slots that the tabs share. The base class does the block
 * arithmetic, dots and arrows, while the derived tabs supply the count, the current item and the
 * filling of one slot. When a tab opens, the base SetActive first finds the block, then the
 * derived one sets the preview and calls RefreshPage, which depends on that block. The colours tab
 * takes its catalogue from the car tab's selection.
 */
#include "ui/ShopPage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "services/AudioManager.h"
#include "ui/ScreenHelpers.h"
#include "ui/UIShopItem.h"

using screen_steps::Show;

void ShopPage::Awake() {
    Shop = ShopScreenParts::Above(*this);
}

void ShopPage::SetActive() {
    ShopScreenParts* shop = Shop.get();
    if (shop) {
        if (engine::Text* title = shop->Title.get()) title->text = Name;
        if (engine::Image* tab = TabBg.get(); tab && !shop->TabBgColors.empty())
            tab->color = shop->TabBgColors[0];
    }
    // GetCurrent has to run before ItemCount: on the colours page it also sets the car whose
    // colours ItemCount counts. The other way round, the count would belong to the car taken
    // before.
    SelectedItemIdx = GetCurrent();
    const int32_t count = ItemCount();
    itemStartIdx = 0;
    // Steps on until the selection lies inside the block: item 8 is not in 0 to 5, so the start
    // moves to 6 and stays. The second condition ends the search for an index that is in no block.
    while (!(itemStartIdx <= SelectedItemIdx && SelectedItemIdx < itemStartIdx + kSlots) &&
           itemStartIdx <= count)
        itemStartIdx += kSlots;
    RefreshPagePoints();
}

void ShopPage::SetInactive() {
    ShopScreenParts* shop = Shop.get();
    // Index 1 is read, so with fewer than two colours the tab keeps the one it has.
    if (engine::Image* tab = TabBg.get(); tab && shop && shop->TabBgColors.size() > 1)
        tab->color = shop->TabBgColors[1];
}

void ShopPage::RefreshPage() {
    ShopScreenParts* shop = Shop.get();
    if (!shop) return;
    const int32_t count = ItemCount();
    bool selectionShown = false;
    for (size_t i = 0; i < shop->ShopItems.size(); ++i) {
        UIShopItem* slot = shop->ShopItems[i].get();
        if (!slot) continue;
        // Slot 2 of the block starting at 6 shows item 8; with 8 items, positions 0 to 7, it is
        // hidden.
        const int32_t p = itemStartIdx + static_cast<int32_t>(i);
        slot->gameObject->SetActive(p < count);
        if (p < count) {
            FillSlot(*slot, p);
            selectionShown = selectionShown || slot->IsSelect;
        } else {
            // A hidden slot keeps the item it showed last; selected, the buy button would buy it.
            slot->SetSelect(false);
        }
    }
    // The buttons belong to the selected item and go while its block is not shown; they come back
    // with the block. The page keeps its selection, which the colours page follows.
    if (!selectionShown) {
        Show(shop->BtnBuy, false);
        Show(shop->BtnBuyNoMoney, false);
        Show(shop->BtnVideo, false);
    }
}

void ShopPage::RefreshPagePoints() {
    ShopScreenParts* shop = Shop.get();
    if (!shop) return;
    // Rounds up: 13 items give (13 + 5) / 6 = 3 blocks, 12 give 2 and none give 0.
    const int32_t pages = (ItemCount() + kSlots - 1) / kSlots;
    for (size_t i = 0; i < shop->PagePoints.size(); ++i)
        Show(shop->PagePoints[i], pages > 1 && static_cast<int32_t>(i) < pages);
    for (size_t i = 0; i < shop->PageSelectPoints.size(); ++i)
        Show(shop->PageSelectPoints[i], static_cast<int32_t>(i) == itemStartIdx / kSlots);
    if (engine::Button* last = shop->BtnLastPage.get()) last->gameObject->SetActive(itemStartIdx > 0);
    if (engine::Button* next = shop->BtnNextPage.get())
        next->gameObject->SetActive(itemStartIdx + kSlots < ItemCount());
}

void ShopPage::LastPage() {
    if (itemStartIdx <= 0) return;
    itemStartIdx = std::max(0, itemStartIdx - kSlots);
    RefreshPage();
    RefreshPagePoints();
}

void ShopPage::NextPage() {
    // With 12 items the block at 6 is the last, as 6 + 6 reaches 12; with 13 the start moves on to
    // 12. Swipes come here too, so a hidden arrow alone would not stop them.
    if (itemStartIdx + kSlots >= ItemCount()) return;
    itemStartIdx += kSlots;
    RefreshPage();
    RefreshPagePoints();
}

void ShopPage::OnClickTab() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayButtonSound();
    // A tap on the tab already shown ends in SetPage, which leaves the current page alone.
    if (ShopScreenParts* shop = Shop.get()) shop->SetPage(this);
}

void ShopPage::OnSelect(UIShopItem* tapped) {
    ShopScreenParts* shop = Shop.get();
    if (!shop || !tapped) return;
    for (const engine::Ref<UIShopItem>& ref : shop->ShopItems)
        if (UIShopItem* slot = ref.get()) slot->SetSelect(slot == tapped);
    // Stored as a catalogue position, because the same slot shows another item after paging: slot
    // 2 on the block from 6 is item 8.
    SelectedItemIdx = itemStartIdx + tapped->SlotIndex;
}

void ShopPage_Car::SetActive() {
    ShopPage::SetActive();
    if (ShopScreenParts* shop = Shop.get()) shop->ShowControlsPreview(false);
    RefreshPage();
}

void ShopPage_Car::FillSlot(UIShopItem& slot, int32_t p) {
    // Data needs no test: RefreshPage asks only for positions below ItemCount, which is 0 without
    // Data.
    slot.SetData(this, Data, Data->At(p));
}

int32_t ShopPage_Colours::ItemCount() const {
    return m_ShopCarData ? static_cast<int32_t>(m_ShopCarData->Colours.size()) : 0;
}

int32_t ShopPage_Colours::GetCurrent() {
    ShopPage_Car* cars = PageCar.get();
    m_ShopCarData = Data && cars ? Data->At(cars->SelectedItemIdx) : nullptr;
    return m_ShopCarData ? m_ShopCarData->GetCurrentColour() : 0;
}

void ShopPage_Colours::SetActive() {
    ShopPage::SetActive();
    if (ShopScreenParts* shop = Shop.get()) shop->ShowControlsPreview(false);
    RefreshPage();
}

void ShopPage_Colours::FillSlot(UIShopItem& slot, int32_t p) {
    // The same bound covers the car and the index, as ItemCount is 0 without a car. The slot gets
    // the address of an element in Colours, not a copy.
    slot.SetData(this, Data, m_ShopCarData, &m_ShopCarData->Colours[static_cast<size_t>(p)]);
}

void ShopPage_Controls::SetActive() {
    ShopPage::SetActive();
    // The car and colours tabs turn the preview off when they open, since SetInactive does not
    // touch it.
    if (ShopScreenParts* shop = Shop.get()) shop->ShowControlsPreview(true);
    RefreshPage();
}

void ShopPage_Controls::FillSlot(UIShopItem& slot, int32_t p) {
    slot.SetData(this, Data, Data->At(p));
}
