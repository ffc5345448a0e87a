#pragma once
// The shop screen: tabs of cars, colours of the selected car and steering controls on pages of six,
// with the buy, no-money and video buttons for the selected item and a preview of the selected
// control. The screen manager makes it on its top layer (UIManager::ShowShopScreen, the HUD's shop
// button) and its close button destroys it; the catalogues and the coins outlive it.
#include <cstdint>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/input/Gestures.h"
#include "ui/ShopParts.h"

class ShopPage;
class UIShopItem;

class ShopScreen : public ShopScreenParts {
public:
    ShopPage* CurrentPage() const { return m_currentPage.get(); }
    void SetPage(ShopPage* page) override;
    void ShowControlsPreview(bool on) override;
    void PreloadVideo() override;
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
