/*
 * Turns clicks and swipes in the shop into calls on the shown page or the selected slot. SetPage
 * changes the tab, whether called from Start or from a tab's own button, and m_currentPage then
 * receives the paging requests. Buy and video clicks go to the slot that SelectedItem finds, and
 * do nothing beyond the sound when there is none.
 */
#include "ui/ShopScreen.h"

#include <cmath>

#include "ads/Ads.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransformUtility.h"
#include "services/AudioManager.h"
#include "ui/ScreenHelpers.h"
#include "ui/ShopPage.h"
#include "ui/UIShopItem.h"

using screen_steps::ButtonSound;

// Defined with the one screen there is, so that the pages need not know it.
ShopScreenParts* ShopScreenParts::Above(const engine::Component& c) {
    return c.GetComponentInParent<ShopScreen>();
}

void ShopScreen::Awake() {
    // The listener holds a Ref and tests it instead of using a bare this, so an event that finds
    // the screen gone does nothing.
    engine::Ref<ShopScreen> self = this;
    m_fingerUp = engine::Gestures::OnFingerUp.AddListener([self](const engine::Finger& finger) {
        if (ShopScreen* s = self.get()) s->OnFingerUp(finger);
    });
}

void ShopScreen::OnDestroy() {
    // The event list is static and outlives the screen, so each opened shop has to take its own
    // listener out again.
    engine::Gestures::OnFingerUp.RemoveListener(m_fingerUp);
}

void ShopScreen::Start() {
    PreloadVideo();
    ShowControlsPreview(false);
    // The page writes its title and tab colour through Shop, which it finds in its own Awake, so
    // the first tab must not open before that.
    if (!Pages.empty()) SetPage(Pages[0].get());
}

void ShopScreen::PreloadVideo() {
    if (Ads* ads = Ads::Instance.get()) ads->RequestRewardedVideo(AdPlacement::ShopVideo);
}

void ShopScreen::SetPage(ShopPage* page) {
    // Going on for the page already shown would run its SetActive again, which resets the block
    // and the selection to the current item.
    if (!page || page == m_currentPage.get()) return;
    m_currentPage = page;
    for (const engine::Ref<ShopPage>& ref : Pages) {
        if (ShopPage* p = ref.get()) {
            if (p == page)
                p->SetActive();
            else
                p->SetInactive();
        }
    }
}

void ShopScreen::ShowControlsPreview(bool on) {
    if (engine::GameObject* go = SteerWheelPreview.get()) go->SetActive(on);
    if (engine::GameObject* go = GearPreview.get()) go->SetActive(on);
    if (engine::Animator* anim = Anim.get()) anim->SetBool("page_controls", on);
}

UIShopItem* ShopScreen::SelectedItem() const {
    // RefreshPage deselects the slots it hides, so an item left over in a hidden slot is not found
    // here.
    for (const engine::Ref<UIShopItem>& ref : ShopItems)
        if (UIShopItem* slot = ref.get(); slot && slot->IsSelect) return slot;
    return nullptr;
}

void ShopScreen::OnClickClose() {
    ButtonSound();
    engine::Destroy(gameObject);
}

void ShopScreen::OnClickBuy() {
    ButtonSound();
    if (UIShopItem* slot = SelectedItem()) slot->Buy();
}

void ShopScreen::OnClickWatchVideo() {
    ButtonSound();
    if (UIShopItem* slot = SelectedItem()) slot->WatchVideo();
}

void ShopScreen::OnClickLastPage() {
    ButtonSound();
    if (ShopPage* page = m_currentPage.get()) page->LastPage();
}

void ShopScreen::OnClickNextPage() {
    ButtonSound();
    if (ShopPage* page = m_currentPage.get()) page->NextPage();
}

void ShopScreen::OnFingerUp(const engine::Finger& finger) {
    ShopPage* page = m_currentPage.get();
    if (!page || !engine::RectTransformUtility::RectangleContainsScreenPoint(PageRect.get(),
                                                                             finger.StartScreenPosition))
        return;
    const engine::Vector2 d = finger.ScreenPosition - finger.StartScreenPosition;
    // Each axis is taken as a share of the screen, so the threshold does not depend on resolution.
    // On a screen 1000 wide, a level move of 150 gives 0.15 and turns the page, while 80 gives
    // 0.08 and counts as a tap.
    const float dx = d.x / static_cast<float>(engine::Screen::width());
    const float dy = d.y / static_cast<float>(engine::Screen::height());
    if (std::sqrt(dx * dx + dy * dy) <= 0.1f) return;
    // The page checks its own limits, so a swipe beyond the first or last block changes nothing.
    if (dx > 0.f)
        page->LastPage();
    else
        page->NextPage();
}
