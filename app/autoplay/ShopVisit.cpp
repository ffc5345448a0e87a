/*
 * Plays a shop visit as a state machine: each Step looks at the live interface, returns at most
 * one tap with a wait, and moves the stage on. Browsing runs through Tab, Scan and Buy for each
 * page, and Scan also remembers the best video item in m_target. After the last page the Video
 * stages go back to that item, unless an earlier visit has already unlocked one, and Close ends
 * the visit. Begin must be called first, and the tap of one Step must be made before the next,
 * because later stages judge its effect from the shop's state. Purchases and the last video
 * problem add up over the visits for FormatShop.
 */
#include "app/autoplay/ShopVisit.h"

#include <cstdio>

#include "ads/VideoButton.h"
#include "app/autoplay/Lookups.h"
#include "engine/core/GameObject.h"
#include "model/Game.h"
#include "shop/ShopCatalogues.h"
#include "ui/GameScreen.h"
#include "ui/ShopPage.h"
#include "ui/ShopScreen.h"
#include "ui/UIManager.h"
#include "ui/UIShopItem.h"

namespace app {
namespace {

using autoplay::Child;
using autoplay::Shown;

// Browsed by index 0 to 2 in ShopScreen::Pages.
constexpr int kTabs = 3;
constexpr int kFrame = 60;
// A tab change moves the grid for a quarter of a second; a block change refills it at once.
constexpr int kTabWait = kFrame / 2;
// Waits are handed to the caller in Act, while the limits below are counted in calls of Step.
constexpr int kBlockWait = 6;
// How long the bot waits for the shop to open, for a video to be offered and for a video's answer.
constexpr int kOpenFrames = 2 * kFrame;
constexpr int kReadyFrames = 20 * kFrame;
constexpr int kAnswerFrames = 45 * kFrame;

// Null for an index out of range, so callers test the result instead of the index.
ShopPage* Page(ShopScreen& shop, int tab) {
    return tab >= 0 && tab < static_cast<int>(shop.Pages.size()) ? shop.Pages[static_cast<size_t>(tab)].get()
                                                                 : nullptr;
}

// The same guard for slots; the resting value -1 of m_slot gives null.
UIShopItem* SlotAt(ShopScreen& shop, int i) {
    return i >= 0 && i < static_cast<int>(shop.ShopItems.size())
               ? shop.ShopItems[static_cast<size_t>(i)].get()
               : nullptr;
}

}  // namespace

// Counts an item as owned when its Lock is off. A catalogue that is not there leaves its counts at
// 0, and colours are counted for locked cars too.
ShopOwned ShopOwned::Now() {
    ShopOwned o;
    if (const auto& cars = ShopCatalogues::Cars()) {
        for (const ShopCarData& car : cars->DataList) {
            ++o.carCount;
            o.cars += !car.Lock;
            for (const ShopColourData& colour : car.Colours) {
                ++o.colourCount;
                o.colours += !colour.Lock;
            }
        }
    }
    if (const auto& controls = ShopCatalogues::Controls()) {
        for (const ShopControlData& control : controls->DataList) {
            ++o.controlCount;
            o.controls += !control.Lock;
        }
    }
    return o;
}

// Taken when the bot is made and not in Begin, so the summary compares with the state before the
// first visit.
ShopVisit::ShopVisit() : m_atStart(ShopOwned::Now()) {}

// Clears only what belongs to one visit. m_videoDone, the purchases and the video problem are
// kept, so the unlock by video succeeds once at most over all visits.
void ShopVisit::Begin() {
    m_stage = Stage::Open;
    m_frames = 0;
    m_tab = 0;
    m_slot = -1;
    m_pending = nullptr;
    m_target = {};
    ++m_visits;
}

bool ShopVisit::OnScreen() const {
    ShopScreen* shop = Screen();
    return shop && Shown(shop->gameObject);
}

ShopScreen* ShopVisit::Screen() const {
    UIManager* ui = UIManager::Instance.get();
    engine::RectTransform* top = ui ? ui->Top.get() : nullptr;
    if (!top) return nullptr;
    // Goes from the last child down, so the topmost shop is found first. One being destroyed is
    // passed over, or the bot would go on tapping a closing screen.
    for (int i = top->childCount() - 1; i >= 0; --i)
        if (auto* shop = top->GetChild(i)->gameObject->GetComponent<ShopScreen>();
            shop && !shop->IsDestroying())
            return shop;
    return nullptr;
}

// Must be called while the slot still shows the item, as the name is read from the slot. An empty
// slot gives an empty name.
std::string ShopVisit::ItemName(ShopScreen& shop, int slot) const {
    const UIShopItem* s = SlotAt(shop, slot);
    const ShopItemData* item = s ? s->Item() : nullptr;
    if (!item) return {};
    switch (s->Type()) {
        case UIShopItem::ShopType::Car:
            return "car " + std::to_string(item->Index) + " " + s->Car()->Name;
        case UIShopItem::ShopType::Colour:
            return "colour " + std::to_string(item->Index) + " of car " + std::to_string(s->Car()->Index);
        case UIShopItem::ShopType::Control:
            return "control " + std::to_string(item->Index);
    }
    return {};
}

ShopVisit::Act ShopVisit::Step() {
    ShopScreen* shop = Screen();
    if (m_stage == Stage::Open) {
        if (shop) {
            m_stage = Stage::Tab;
            return {nullptr, 2};  // the screen starts on its first page
        }
        // The HUD button is tapped on the first step only; the steps after it just wait. When the
        // count reaches 121, past the limit of 120, the visit is dropped.
        if (m_frames++ == 0) {
            UIManager* ui = UIManager::Instance.get();
            GameScreen* hud = ui ? ui->GameScreen.get() : nullptr;
            if (engine::GameObject* button = Child(hud, "BtnSkin"); Shown(button)) return {button, 2};
        }
        if (m_frames > kOpenFrames) m_stage = Stage::Idle;  // no shop to visit
        return {};
    }
    // The stages below use CurrentPage() without a check, so this has to come first. A shop
    // without a current page is waited for, unless the visit is already closing.
    if (!shop || !shop->CurrentPage()) {
        // Closed: the visit is over (or the screen went away under it).
        if (m_stage == Stage::Close || !shop) m_stage = Stage::Idle;
        return {};
    }

    switch (m_stage) {
        case Stage::Tab:
            // The stage stays at Tab after the tap, so the next step checks that the page really
            // changed and taps again if it did not.
            if (ShopPage* page = Page(*shop, m_tab); page && page != shop->CurrentPage())
                return {page->gameObject, kTabWait};
            m_slot = -1;
            m_stage = Stage::Scan;
            return {};
        case Stage::Scan:
            return Scan(*shop);
        case Stage::Buy:
            // Set whether or not the buy button shows. Scan goes on after m_slot, so an item that
            // could not be bought is not tried again in this pass.
            m_stage = Stage::Scan;
            if (Shown(shop->BtnBuy.get())) {
                // Remembered before the tap; the next Scan looks at its Lock to learn whether the
                // purchase went through.
                m_pending = SlotAt(*shop, m_slot)->Item();
                m_pendingName = ItemName(*shop, m_slot);
                return {shop->BtnBuy.get(), 2};
            }
            return {};
        case Stage::VideoTab:
            if (ShopPage* page = Page(*shop, m_target.tab); page && page != shop->CurrentPage())
                return {page->gameObject, kTabWait};
            m_stage = Stage::VideoBlock;
            return {};
        case Stage::VideoBlock: {
            // Moves by one arrow tap a turn and compares again: a start below blockStart taps
            // next, one above it taps last, an equal one goes on to the selection.
            const int at = shop->CurrentPage()->itemStartIdx;
            engine::Button* arrow = at < m_target.blockStart   ? shop->BtnNextPage.get()
                                    : at > m_target.blockStart ? shop->BtnLastPage.get()
                                                               : nullptr;
            if (arrow && Shown(arrow->gameObject)) return {arrow->gameObject, kBlockWait};
            if (arrow) {
                m_videoProblem = "the item's block could not be reached";
                m_stage = Stage::Close;
                return {};
            }
            m_stage = Stage::VideoSelect;
            return {};
        }
        case Stage::VideoSelect: {
            UIShopItem* slot = SlotAt(*shop, m_target.slot);
            // Compares the item itself and not just the slot, since a refilled grid could put
            // another item there and the video would be spent on it.
            if (!slot || slot->Item() != m_target.item) {
                m_videoProblem = "the item was no longer where it was seen";
                m_stage = Stage::Close;
                return {};
            }
            m_stage = Stage::VideoReady;
            m_frames = 0;
            return {slot->gameObject, 2};
        }
        case Stage::VideoReady: {
            engine::GameObject* button = shop->BtnVideo.get();
            VideoButton* ready = button ? button->GetComponent<VideoButton>() : nullptr;
            // A button without a VideoButton component counts as ready as soon as it is shown.
            if (Shown(button) && (!ready || ready->IsEnable())) {
                // The baseline for the answer: a reward shows only as VideoWatched rising above
                // this value.
                m_watchedBefore = m_target.item->VideoWatched;
                ++m_attempts;
                m_frames = 0;
                m_stage = Stage::VideoAnswer;
                return {button, 2};
            }
            if (++m_frames > kReadyFrames) {
                m_videoProblem = "no video was offered for 20 s";
                m_stage = Stage::Close;
            }
            return {};
        }
        case Stage::VideoAnswer: {
            ShopItemData& item = *m_target.item;
            if (item.VideoWatched > m_watchedBefore) {
                // An item that needs more videos goes round again. If it had 1 of 3 watched when
                // scanned, the first reward makes 2 and it stays locked; when the next makes 3 and
                // unlocks it, the purchase records 3 - 1 = 2 videos.
                if (!item.Lock) {
                    m_purchases.push_back({m_target.name, 0, item.VideoWatched - m_target.watchedAtStart});
                    m_videoDone = true;
                    m_videoProblem.clear();
                    m_stage = Stage::Close;
                } else {
                    m_stage = Stage::VideoReady;
                    m_frames = 0;
                }
                return {};
            }
            // A video closed early or not shown: the button offers the next one once it is loaded.
            engine::GameObject* button = shop->BtnVideo.get();
            VideoButton* ready = button ? button->GetComponent<VideoButton>() : nullptr;
            // Believed only after more than 60 looks, so a button still enabled just after the tap
            // is not taken for a failed video.
            const bool offeredAgain = m_frames > kFrame && ready && ready->IsEnable();
            if (++m_frames > kAnswerFrames || offeredAgain) {
                // Allows three tries beyond the item's full count: with a VideoCount of 2, the
                // fifth try without an unlock is the last. m_attempts counts rewarded videos too.
                if (m_attempts >= item.VideoCount + 3) {
                    m_videoProblem = "no reward after " + std::to_string(m_attempts) + " videos";
                    m_stage = Stage::Close;
                } else {
                    m_stage = Stage::VideoReady;
                    m_frames = 0;
                }
            }
            return {};
        }
        case Stage::Close:
            // Tapped again on later steps while the button still shows. The visit ends when the
            // button or the shop is gone.
            if (engine::GameObject* close = Child(shop, "TitleBar/BtnClose"); Shown(close)) return {close, 2};
            m_stage = Stage::Idle;
            return {};
        case Stage::Idle:
        case Stage::Open:
            break;
    }
    return {};
}

// Settles the last purchase, then looks for the next affordable item from the slot after m_slot.
// When the block has none left it moves to the next block, and after the last block to the next
// tab.
ShopVisit::Act ShopVisit::Scan(ShopScreen& shop) {
    if (m_pending) {
        if (!m_pending->Lock) {
            // Counted once the item is owned: a tap the shop refused buys nothing.
            m_purchases.push_back({m_pendingName, m_pending->Coin, 0});
        }
        m_pending = nullptr;
    }
    ShopPage* page = shop.CurrentPage();
    // Read anew on each call, so what was just spent is already gone. With 250 coins and items at
    // 200 and 100, the first is bought and the second is passed over at 50.
    const int32_t coins = GGame::Game::User().Coins.Value();
    for (int i = m_slot + 1; i < ShopPage::kSlots; ++i) {
        UIShopItem* slot = SlotAt(shop, i);
        ShopItemData* item = slot && slot->gameObject->activeSelf() ? slot->Item() : nullptr;
        if (!item || !item->Lock) continue;
        if (item->WatchVideo) {
            const int left = item->VideoCount - item->VideoWatched;
            // The strict comparison keeps the earliest item on a tie: with 3, 1 and 1 videos left,
            // the second one seen is the target.
            if (!m_videoDone &&
                (!m_target.item || left < m_target.item->VideoCount - m_target.item->VideoWatched))
                m_target = {m_tab, page->itemStartIdx, i, item, ItemName(shop, i), item->VideoWatched};
            continue;
        }
        if (coins < item->Coin) continue;
        // Tapping the card only selects it; the Buy stage taps the buy button on the next step.
        m_slot = i;
        m_stage = Stage::Buy;
        return {slot->gameObject, 2};
    }
    m_slot = ShopPage::kSlots;
    // True only while items remain past this block; a catalogue of exactly kSlots items has no
    // second block.
    if (page->itemStartIdx + ShopPage::kSlots < page->ItemCount()) {
        if (engine::Button* next = shop.BtnNextPage.get(); next && Shown(next->gameObject)) {
            // Starts the new block at slot 0, with the stage still at Scan.
            m_slot = -1;
            return {next->gameObject, kBlockWait};
        }
    }
    return NextTab(shop);
}

// The video phase waits until all tabs are browsed, so that the fewest remaining videos are
// compared over the whole shop and coin purchases are finished first.
ShopVisit::Act ShopVisit::NextTab(ShopScreen&) {
    if (++m_tab < kTabs) {
        m_stage = Stage::Tab;
    } else if (!m_videoDone && m_target.item) {
        // Tries are counted per visit, so failures of an earlier visit do not use up this one's
        // allowance.
        m_attempts = 0;
        m_stage = Stage::VideoTab;
    } else {
        m_stage = Stage::Close;
    }
    return {};
}

std::string FormatShop(const ShopVisit& visit) {
    std::string bought, videos;
    for (const ShopPurchase& p : visit.Purchases()) {
        // A video count above 0 marks an unlock by video; a coin purchase has 0 there.
        std::string& into = p.videos > 0 ? videos : bought;
        if (!into.empty()) into += ", ";
        into += p.item + (p.videos > 0
                              ? " (" + std::to_string(p.videos) + (p.videos == 1 ? " video)" : " videos)")
                              : " (" + std::to_string(p.coins) + " coins)");
    }
    if (bought.empty()) bought = "nothing";
    if (videos.empty())
        videos = visit.VideoProblem().empty() ? "nothing" : "nothing: " + visit.VideoProblem();
    const ShopOwned now = ShopOwned::Now();
    const ShopOwned& was = visit.OwnedAtStart();
    std::string current = "-";
    // The count is checked before GetCurrent is used as an index into DataList.
    if (const auto& cars = ShopCatalogues::Cars(); cars && cars->Count() > 0) {
        const int32_t car = cars->GetCurrent();
        current = "car " + std::to_string(car) + " colour " +
                  std::to_string(cars->DataList[static_cast<size_t>(car)].GetCurrentColour());
    }
    if (const auto& controls = ShopCatalogues::Controls(); controls && controls->Count() > 0)
        current += ", control " + std::to_string(controls->GetCurrent());
    // Nine ints of up to 11 characters each plus the fixed text stay below 200, so nothing is cut
    // off.
    char owned[200];
    std::snprintf(owned, sizeof owned, "cars %d/%d, colours %d/%d, controls %d/%d (at start %d, %d, %d)",
                  now.cars, now.carCount, now.colours, now.colourCount, now.controls, now.controlCount,
                  was.cars, was.colours, was.controls);
    return "shop: " + std::to_string(visit.Visits()) + (visit.Visits() == 1 ? " visit" : " visits") +
           "; bought " + bought + "; by video " + videos + "; owned " + owned + "; current " + current;
}

}  // namespace app
