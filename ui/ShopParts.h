#pragma once
// What the shop's pages and item slots use of the screen and page above them. The screen owns its
// pages and the six slots, and a page fills the slots; a slot and a page still set the screen's
// buttons and reach their owner, and they do so through these bases, so the includes go one way:
// ShopScreen -> ShopPage -> UIShopItem -> ShopParts.
#include <cstdint>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIScreen.h"

class ShopPage;
class UIShopItem;

// The shop screen's widgets and the requests of its pages and slots (ShopScreen is the one screen).
class ShopScreenParts : public UIScreen {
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

    // Makes page the one shown; the others' tabs turn inactive.
    virtual void SetPage(ShopPage* page) = 0;
    // The controls preview, with the animator's "page_controls".
    virtual void ShowControlsPreview(bool on) = 0;
    // Has the ad layer load a video for the video button where none is loaded or on its way; the
    // button waits, showing that it is loading, until one is there.
    virtual void PreloadVideo() = 0;

    // The shop screen at or above the component's object; none when it stands in no shop screen.
    static ShopScreenParts* Above(const engine::Component& c);
};

// A shop tab as its slots see it (ShopPage is the tab).
class ShopPageParts : public engine::Behaviour {
public:
    // The screen above the page, found when it wakes.
    engine::Ref<ShopScreenParts> Shop;
    // Catalogue position of the selected item; -1 before any selection.
    int32_t SelectedItemIdx = -1;

    // A slot was tapped: only it is selected.
    virtual void OnSelect(UIShopItem* slot) = 0;
};
