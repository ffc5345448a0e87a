// The shop screen for a 1080 x 1920 portrait canvas: the title bar with the coins and the close button
// at the top, three tabs, the preview of the selected control, the grid of six item cards with the
// page dots and arrows, and the buy, no-money and video buttons at the bottom. Taller screens spread
// the top and bottom bars apart; the tabs follow the top, the grid the middle.
#include <memory>
#include <string>

#include "ads/VideoButton.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "shop/ShopCatalogues.h"
#include "ui/BannerClearance.h"
#include "ui/CoinUI.h"
#include "ui/ShopPage.h"
#include "ui/ShopScreen.h"
#include "ui/UIShopItem.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace layout {
namespace {

const Color kBackground = Color::FromBytes(26, 32, 56);
const Color kCard = Color::FromBytes(54, 64, 104);
const Color kPanel = Color::FromBytes(38, 46, 80);
const Color kGold = Color::FromBytes(255, 208, 64);
const Color kTabActive = Color::FromBytes(255, 190, 50);
const Color kTabInactive = Color::FromBytes(70, 82, 128);

// Where the grid sits with and without the controls preview above it.
constexpr Vector3 kGridUp{0.f, 100.f, 0.f};
// With sizes measured from the centre, the shrunken grid reaches up to -170 + 864 * 0.74 / 2,
// about 150. The preview's lower edge is at 380 - 220 = 160, so the two just clear each other.
// Changing the scale, the offset or the preview's size needs this sum again.
constexpr Vector3 kGridDown{0.f, -170.f, 0.f};
constexpr float kGridDownScale = 0.74f;
// Used both as the clip length and as the transition time, so the preview finishes growing as the
// grid finishes moving.
constexpr float kSwitchSeconds = 0.25f;

GameObject* Picture(std::string name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    std::string sprite, Color color = Color::white()) {
    GameObject* go = ui::Rect(std::move(name), parent, anchor, pos, size);
    ui::AddImage(go, color, std::move(sprite))->raycastTarget = false;
    return go;
}

// A button drawn as a tinted panel (or a picture), calling fn on the live component target.
template <class T>
engine::Button* ActionButton(std::string name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                             Vector2 size, std::string sprite, Color color, T* target, void (T::*fn)()) {
    GameObject* go = ui::Rect(std::move(name), parent, anchor, pos, size);
    ui::AddImage(go, color, std::move(sprite));
    auto* button = go->AddComponent<engine::Button>();
    // The listener keeps a Ref and asks it again at each click, so a click that comes after the
    // target is gone does nothing.
    engine::Ref<T> ref = target;
    button->onClick.AddListener([ref, fn] {
        if (T* t = ref.get()) (t->*fn)();
    });
    return button;
}

// The two states of the screen's animator: the grid right under the tabs, or moved down and made
// smaller under the controls preview, which grows in.
engine::ControllerPtr PageController() {
    auto c = std::make_shared<engine::AnimatorController>("ShopScreen");
    c->AddParameter("page_controls", engine::AnimatorParameterType::Bool);
    const int layer = c->AddLayer("Base Layer");
    auto items = std::make_shared<engine::AnimationClip>("Items", kSwitchSeconds);
    items->wrapMode = engine::WrapMode::Clamp;
    // A single key holds one pose for the whole clip; the movement of the grid comes from blending
    // the two states' poses during the transition. The paths start at the object with the
    // Animator, so they must match the names Body, Items and Preview given in Build.
    items->PositionTrack("Body/Items").AddKey(0.f, kGridUp);
    items->ScaleTrack("Body/Items").AddKey(0.f, Vector3::one());
    auto controls = std::make_shared<engine::AnimationClip>("Controls", kSwitchSeconds);
    controls->wrapMode = engine::WrapMode::Clamp;
    controls->PositionTrack("Body/Items").AddKey(0.f, kGridDown);
    controls->ScaleTrack("Body/Items").AddKey(0.f, Vector3::one() * kGridDownScale);
    // Only the preview is keyed to change within the clip, from 0.8 to full size, so it grows
    // while the grid slides down.
    auto& grow = controls->ScaleTrack("Body/Preview");
    grow.AddKey(0.f, Vector3::one() * 0.8f);
    grow.AddKey(kSwitchSeconds, Vector3::one());
    c->AddState(layer, "Items", items);
    c->AddState(layer, "Controls", controls);
    // One Bool drives both directions: true leads to Controls, false leads back to Items. Setting
    // the parameter is enough to switch, even if it changes again before the next tab click.
    auto& toControls = c->AddTransition(layer, "Items", "Controls");
    toControls.conditions.push_back({"page_controls", engine::ConditionMode::If, 0.f});
    toControls.duration = kSwitchSeconds;
    auto& toItems = c->AddTransition(layer, "Controls", "Items");
    toItems.conditions.push_back({"page_controls", engine::ConditionMode::IfNot, 0.f});
    toItems.duration = kSwitchSeconds;
    return c;
}

// slot is the card's place on the visible page, counted from 0, and not the number of an item in
// the catalogue. The returned component holds pointers to the parts that change with the item
// shown.
UIShopItem* BuildCard(engine::Transform* parent, int slot, Vector2 pos) {
    GameObject* card = ui::Rect("Item" + std::to_string(slot), parent, {0.5f, 0.5f}, pos, {320.f, 420.f});
    ui::AddImage(card, kCard, "Shop/UI/Card");
    auto* item = card->AddComponent<UIShopItem>();
    item->SlotIndex = slot;
    engine::Ref<UIShopItem> ref = item;
    // Bound by hand because ActionButton would make an object of its own, while the card already
    // has its image and UIShopItem.
    card->AddComponent<engine::Button>()->onClick.AddListener([ref] {
        if (UIShopItem* i = ref.get()) i->OnClick();
    });

    item->Icon = ui::AddImage(ui::Rect("Icon", card->transform, {0.5f, 1.f}, {0.f, -160.f}, {280.f, 280.f}),
                              Color::white());
    item->Icon->raycastTarget = false;

    // The badge and the price tag share this parent, so switching Lock off hides both, while
    // PriceTag can also be hidden alone and leave the badge.
    GameObject* lock = ui::Stretch("Lock", card->transform);
    Picture("Badge", lock->transform, {0.f, 1.f}, {50.f, -50.f}, {76.f, 76.f}, "Shop/UI/Lock");
    GameObject* price = ui::Rect("PriceTag", lock->transform, {0.5f, 0.f}, {0.f, 56.f}, {280.f, 84.f});
    ui::AddImage(price, kPanel, "Shop/UI/Tag")->raycastTarget = false;
    Picture("Coin", price->transform, {0.f, 0.5f}, {44.f, 0.f}, {60.f, 60.f}, "Shop/UI/Coin");
    item->PriceText = ui::AddText(
        ui::Rect("Price", price->transform, {0.5f, 0.5f}, {30.f, 0.f}, {190.f, 80.f}), "0", 54, kGold);
    item->PriceTag = price;
    item->Lock = lock;

    // Has the same anchor, offset and size as the price tag, so the two strips would cover each
    // other if both were active.
    GameObject* ad = ui::Rect("Ad", card->transform, {0.5f, 0.f}, {0.f, 56.f}, {280.f, 84.f});
    ui::AddImage(ad, Color::FromBytes(96, 50, 150), "Shop/UI/Tag")->raycastTarget = false;
    Picture("Video", ad->transform, {0.f, 0.5f}, {52.f, 0.f}, {80.f, 60.f}, "Shop/UI/Video");
    item->AdText =
        ui::AddText(ui::Rect("Progress", ad->transform, {0.5f, 0.5f}, {36.f, 0.f}, {180.f, 80.f}), "0/1", 54);
    item->Ad = ad;

    item->CurrentIcon =
        Picture("Current", card->transform, {1.f, 1.f}, {-44.f, -44.f}, {76.f, 76.f}, "Shop/UI/Tick");
    GameObject* frame = ui::Stretch("SelectFrame", card->transform);
    engine::RectTransform* rt = ui::RectOf(frame);
    // Opposite offsets push the frame 10 past the card on each side, making it 340 x 440.
    // Neighbouring cards are 24 apart, so the frame does not touch them.
    rt->SetOffsetMin({-10.f, -10.f});
    rt->SetOffsetMax({10.f, 10.f});
    ui::AddImage(frame, kGold, "Shop/UI/Frame")->raycastTarget = false;
    item->SelectFrame = frame;
    // The frame is the one part switched off here; the lock, the ad strip and the tick stay active
    // until UIShopItem sets them.
    frame->SetActive(false);
    return item;
}

template <class Page>
Page* BuildTab(GameObject* screen, engine::Transform* tabs, float x, const char* name, const char* label,
               const char* icon) {
    // name only goes into the object's name; the text shown, and the page's own Name below, come
    // from label.
    GameObject* tab = ui::Rect(std::string("Tab") + name, tabs, {0.5f, 0.5f}, {x, 0.f}, {330.f, 124.f});
    engine::Image* bg = ui::AddImage(tab, kTabInactive, "Shop/UI/Tab");
    Picture("Icon", tab->transform, {0.f, 0.5f}, {54.f, 0.f}, {76.f, 57.f}, icon);
    ui::AddText(ui::Rect("Label", tab->transform, {0.5f, 0.5f}, {40.f, 0.f}, {230.f, 100.f}), label, 34);
    auto* page = tab->AddComponent<Page>();
    page->Name = label;
    page->TabBg = bg;
    // The reference is to the base class, so one form of listener serves the three page types.
    engine::Ref<ShopPage> ref = static_cast<ShopPage*>(page);
    tab->AddComponent<engine::Button>()->onClick.AddListener([ref] {
        if (ShopPage* p = ref.get()) p->OnClickTab();
    });
    // ShopScreen must already be on the screen object, as the result of the lookup is used
    // directly. Pages follows the order of the BuildTab calls: cars, colours, controls.
    screen->GetComponent<ShopScreen>()->Pages.push_back(page);
    return page;
}

// The buy and no-money buttons: a coin and the selected item's price.
GameObject* PriceButton(GameObject* go, ShopScreen* shop, Color text) {
    Picture("Coin", go->transform, {0.5f, 0.5f}, {-150.f, 0.f}, {96.f, 96.f}, "Shop/UI/Coin");
    // The texts of both buttons go into one list, so the price can be written to both in one pass,
    // whichever button is showing.
    shop->BtnBuyCoinTexts.push_back(ui::AddText(
        ui::Rect("Price", go->transform, {0.5f, 0.5f}, {50.f, 0.f}, {300.f, 120.f}), "0", 76, text));
    return go;
}

// Builds the whole screen under parent and returns it active. The ShopScreen component comes first
// because the tabs register themselves with it and the buttons call it; the rest of the function
// fills in its fields.
GameObject* Build(engine::Transform* parent) {
    GameObject* screen = ui::Stretch("ShopScreen", parent);
    ui::AddImage(screen, kBackground);
    auto* shop = screen->AddComponent<ShopScreen>();
    // The active colour is first and the inactive one second.
    shop->TabBgColors = {kTabActive, kTabInactive};
    auto* anim = screen->AddComponent<engine::Animator>();
    // The Animator sits on the root, which is why the clips address the grid as Body/Items.
    anim->SetController(PageController());
    shop->Anim = anim;

    // Title bar.
    GameObject* bar = ui::Rect("TitleBar", screen->transform, {0.5f, 1.f}, {0.f, -110.f}, {1080.f, 220.f});
    // From edge to edge however wide the screen.
    engine::RectTransform* barRect = ui::RectOf(bar);
    // Rect pins both anchors to the middle. Spreading them over the full width with a sizeDelta of
    // 0 makes the bar as wide as its parent. The vertical values stay, so the bar is 220 high with
    // its centre 110 below the top.
    barRect->anchorMin.x = 0.f;
    barRect->anchorMax.x = 1.f;
    barRect->sizeDelta.x = 0.f;
    ui::AddImage(bar, kPanel)->raycastTarget = false;
    shop->Title =
        ui::AddText(ui::Rect("Title", bar->transform, {0.5f, 0.5f}, {20.f, 0.f}, {440.f, 130.f}), "", 64);
    ActionButton("BtnClose", bar->transform, {1.f, 0.5f}, {-100.f, 0.f}, {132.f, 132.f}, "Shop/UI/Close",
                 Color::white(), shop, &ShopScreen::OnClickClose);
    GameObject* coins = ui::Rect("CoinUI", bar->transform, {0.f, 0.5f}, {190.f, 0.f}, {300.f, 110.f});
    ui::AddImage(coins, kBackground, "Shop/UI/Counter")->raycastTarget = false;
    auto* coinUI = coins->AddComponent<CoinUI>();
    GameObject* coinIcon =
        Picture("Icon", coins->transform, {0.f, 0.5f}, {56.f, 0.f}, {84.f, 84.f}, "Shop/UI/Coin");
    // The pulse scales the object that carries the Animator, so it sits on the coin picture and
    // leaves the number and the counter's panel still.
    auto* iconAnim = coinIcon->AddComponent<engine::Animator>();
    iconAnim->SetController(ui::PulseController("CoinIcon", {"Idle"}));
    coinUI->icon = iconAnim;
    coinUI->CoinNum = ui::AddText(
        ui::Rect("CoinNum", coins->transform, {0.f, 0.5f}, {190.f, 0.f}, {160.f, 90.f}), "0", 60, kGold);

    // Tabs, each a page over its catalogue.
    GameObject* tabs = ui::Rect("Tabs", screen->transform, {0.5f, 1.f}, {0.f, -300.f}, {1040.f, 124.f});
    // Tabs 330 wide and 350 apart leave gaps of 20 and take up 1030 of the row's 1040.
    auto* cars = BuildTab<ShopPage_Car>(screen, tabs->transform, -350.f, "Cars", "CARS", "Shop/UI/TabCars");
    cars->Data = ShopCatalogues::Cars();
    auto* colours =
        BuildTab<ShopPage_Colours>(screen, tabs->transform, 0.f, "Colours", "COLOURS", "Shop/UI/TabColours");
    // Colours are listed from the same catalogue as the cars, and the page also points at the car
    // page, which therefore has to be built before it.
    colours->Data = ShopCatalogues::Cars();
    colours->PageCar = cars;
    auto* controls = BuildTab<ShopPage_Controls>(screen, tabs->transform, 350.f, "Controls", "CONTROLS",
                                                 "Shop/UI/TabControls");
    controls->Data = ShopCatalogues::Controls();

    // The middle: the controls preview and the grid, which the animator moves.
    GameObject* body = ui::Stretch("Body", screen->transform);
    // Its two boxes, 480 wide and centred at -256 and 256, leave 32 between them and fill 992 of
    // the 1000.
    GameObject* preview = ui::Rect("Preview", body->transform, {0.5f, 0.5f}, {0.f, 380.f}, {1000.f, 440.f});
    GameObject* wheel =
        ui::Rect("SteerWheelPreview", preview->transform, {0.5f, 0.5f}, {-256.f, 0.f}, {480.f, 430.f});
    ui::AddImage(wheel, kPanel, "Shop/UI/Box")->raycastTarget = false;
    shop->SteerWheelImg = ui::AddImage(
        ui::Rect("SteerWheel", wheel->transform, {0.5f, 0.5f}, {}, {390.f, 390.f}), Color::white());
    shop->SteerWheelImg->raycastTarget = false;
    shop->SteerWheelPreview = wheel;
    GameObject* gear =
        ui::Rect("GearPreview", preview->transform, {0.5f, 0.5f}, {256.f, 0.f}, {480.f, 430.f});
    ui::AddImage(gear, kPanel, "Shop/UI/Box")->raycastTarget = false;
    const Vector2 gearSize{280.f, 392.f};
    // The rail and the stick are separate pictures of the same size on the same spot, so their
    // sprites must share one frame to line up. The stick is made second, after the rail it belongs
    // on.
    shop->GearRailImg =
        ui::AddImage(ui::Rect("GearRail", gear->transform, {0.5f, 0.5f}, {}, gearSize), Color::white());
    shop->GearRailImg->raycastTarget = false;
    shop->GearStickImg =
        ui::AddImage(ui::Rect("GearStick", gear->transform, {0.5f, 0.5f}, {}, gearSize), Color::white());
    shop->GearStickImg->raycastTarget = false;
    shop->GearPreview = gear;

    // Starts at kGridUp, the pose of the Items state, so the grid does not jump when the animator
    // first applies it.
    GameObject* grid =
        ui::Rect("Items", body->transform, {0.5f, 0.5f}, {kGridUp.x, kGridUp.y}, {1008.f, 864.f});
    shop->PageRect = ui::RectOf(grid);
    for (int i = 0; i < ShopPage::kSlots; ++i) {
        // Slot 4 is column 1, row 1, which gives {0, -222}. Three cards of 320 at steps of 344
        // span 1008, and two of 420 at a step of 444 span 864, exactly the size of the grid.
        const Vector2 pos{-344.f + 344.f * static_cast<float>(i % 3),
                          222.f - 444.f * static_cast<float>(i / 3)};
        shop->ShopItems.push_back(BuildCard(grid->transform, i, pos));
    }
    // The dots and arrows are children of the grid, so they move and shrink with it when the
    // controls preview opens.
    GameObject* dots = ui::Rect("PagePoints", grid->transform, {0.5f, 0.f}, {0.f, -70.f}, {1008.f, 120.f});
    constexpr int kDots = 5;
    for (int i = 0; i < kDots; ++i) {
        GameObject* dot = Picture("Dot" + std::to_string(i), dots->transform, {0.5f, 0.5f},
                                  {(static_cast<float>(i) - (kDots - 1) / 2.f) * 60.f, 0.f}, {36.f, 36.f},
                                  "Shop/UI/Dot", kTabInactive);
        shop->PagePoints.push_back(dot);
        // The gold mark is a child of its dot, so hiding a dot hides its mark as well. The same
        // index in both lists means the same page.
        shop->PageSelectPoints.push_back(
            Picture("Selected", dot->transform, {0.5f, 0.5f}, {}, {36.f, 36.f}, "Shop/UI/Dot", kGold));
    }
    shop->BtnLastPage = ActionButton("BtnLast", dots->transform, {0.5f, 0.5f}, {-420.f, 0.f}, {110.f, 110.f},
                                     "Shop/UI/ArrowLeft", Color::white(), shop, &ShopScreen::OnClickLastPage);
    shop->BtnNextPage =
        ActionButton("BtnNext", dots->transform, {0.5f, 0.5f}, {420.f, 0.f}, {110.f, 110.f},
                     "Shop/UI/ArrowRight", Color::white(), shop, &ShopScreen::OnClickNextPage);

    // The buttons for the selected item, one place for all three.
    const Vector2 place{0.f, 160.f}, size{620.f, 180.f};
    GameObject* buy = ActionButton("BtnBuy", screen->transform, {0.5f, 0.f}, place, size, "Shop/UI/Button",
                                   Color::FromBytes(64, 190, 96), shop, &ShopScreen::OnClickBuy)
                          ->gameObject;
    shop->BtnBuy = PriceButton(buy, shop, Color::white());
    // Has the look and place of the buy button but no Button component, so pressing it calls
    // nothing.
    GameObject* noMoney = ui::Rect("BtnBuyNoMoney", screen->transform, {0.5f, 0.f}, place, size);
    ui::AddImage(noMoney, Color::FromBytes(104, 110, 128), "Shop/UI/Button");
    shop->BtnBuyNoMoney = PriceButton(noMoney, shop, Color::FromBytes(255, 140, 140));
    engine::Button* videoButton =
        ActionButton("BtnVideo", screen->transform, {0.5f, 0.f}, place, size, "Shop/UI/Button",
                     Color::FromBytes(150, 74, 222), shop, &ShopScreen::OnClickWatchVideo);
    GameObject* video = videoButton->gameObject;
    // Tappable once a video is there; until then the button says it is loading one.
    GameObject* shine = ui::Stretch("Shine", video->transform);
    Picture("Play", shine->transform, {0.5f, 0.5f}, {-170.f, 0.f}, {110.f, 110.f}, "Shop/UI/Play");
    ui::AddText(ui::Rect("Label", shine->transform, {0.5f, 0.5f}, {50.f, 0.f}, {340.f, 120.f}), "WATCH", 72);
    // Stretched over the same area as Shine, so the two labels would overlap if both were shown;
    // VideoButton is given both objects to switch between.
    GameObject* loading = ui::Stretch("Loading", video->transform);
    ui::AddText(ui::Rect("Label", loading->transform, {0.5f, 0.5f}, {}, {560.f, 120.f}), "LOADING", 60,
                Color::FromBytes(210, 190, 240));
    auto* ready = video->AddComponent<VideoButton>();
    ready->Placement = AdPlacement::ShopVideo;
    ready->Button = videoButton;
    ready->Shine = shine;
    ready->Loading = loading;
    shop->BtnVideo = video;
    // The three lie on the same spot, so all start hidden and ShopScreen activates the one that
    // fits the selected item.
    for (GameObject* go : {buy, noMoney, video}) {
        go->AddComponent<BannerClearance>();
        go->SetActive(false);
    }
    return screen;
}

}  // namespace

void RegisterShopScreen() {
    // Only the function is handed over here; the screen is built when the template is
    // instantiated.
    engine::Templates::Register("ShopScreen", Build);
}

}  // namespace layout
