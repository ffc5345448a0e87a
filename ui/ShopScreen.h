#pragma once
// The shop screen: tabs of cars, colours of the selected car and steering controls on pages of six,
// with the buy, no-money and video buttons for the selected item and a preview of the selected
// control. The screen manager makes it on its top layer (UIManager::ShowShopScreen, the HUD's shop
// button) and its close button destroys it; the catalogues and the coins outlive it.
#include <cstdint>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/input/Gestures.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIScreen.h"

class ShopPage;
class UIShopItem;

class ShopScreen : public UIScreen {
public:
    // Its bool "page_controls" is true while the controls page is shown.
    engine::Ref<engine::Animator> Anim;
    engine::Ref<engine::GameObject> SteerWheelPreview, GearPreview;
    // Where a horizontal swipe changes the block of items.
    engine::Ref<engine::RectTransform> PageRect;
    engine::Ref<engine::Image> GearRailImg, GearStickImg, SteerWheelImg;
    // The tabs in order; the first shows when the screen starts.
    std::vector<engine::Ref<ShopPage>> Pages;
    // [0] the active tab's colour, [1] the others'.
    std::vector<engine::Color> TabBgColors;
    engine::Ref<engine::Text> Title;
    std::vector<engine::Ref<UIShopItem>> ShopItems;
    std::vector<engine::Ref<engine::GameObject>> PagePoints, PageSelectPoints;
    engine::Ref<engine::GameObject> BtnBuy, BtnBuyNoMoney, BtnVideo;
    // The selected item's price, on the buy and no-money buttons.
    std::vector<engine::Ref<engine::Text>> BtnBuyCoinTexts;
    // The arrows beside the page dots, shown while there is a block before or after the one shown.
    engine::Ref<engine::Button> BtnLastPage, BtnNextPage;

    ShopPage* CurrentPage() const { return m_currentPage.get(); }
    // Makes page the one shown; the others' tabs turn inactive.
    void SetPage(ShopPage* page);
    // The controls preview, with the animator's "page_controls".
    void ShowControlsPreview(bool on);
    // Has the ad layer load a video for the video button where none is loaded or on its way; the
    // button waits, showing that it is loading, until one is there.
    void PreloadVideo();
    // The first selected slot in slot order; none when no slot is selected.
    UIShopItem* SelectedItem() const;

    // Buttons.
    void OnClickClose();
    void OnClickBuy();
    void OnClickWatchVideo();
    // The arrows: the previous and next block of the page shown.
    void OnClickLastPage();
    void OnClickNextPage();
    // A finger lifted: a swipe that started over PageRect and went further than a tenth of the screen
    // shows the previous block (to the right) or the next (to the left).
    void OnFingerUp(const engine::Finger& finger);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<ShopPage> m_currentPage;
    engine::EventList<const engine::Finger&>::Id m_fingerUp = 0;
};
