// The shop screen as the player meets it: opened by the screen manager, driven by taps and swipes of
// the scripted pointer, with rewarded videos from the simulated ad networks and the catalogues of the
// test's own (eight cars, seven controls: neither a multiple of six).
#include "ui/ShopScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/VideoButton.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/prefs/SqlitePrefs.h"
#include "layout/ScreenLayouts.h"
#include "model/Game.h"
#include "shop/ShopCatalogues.h"
#include "tests/ads/AdsFixture.h"
#include "tests/support/PrefsRecorder.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestFiles.h"
#include "ui/ShopPage.h"
#include "ui/UIManager.h"
#include "ui/UIShopItem.h"

namespace {

using nlohmann::json;

// An item's authored fields: "default", "coins" with a price, or "videos" with a count.
json Item(int index, const std::string& kind, int amount = 0) {
    // Every kind but "default" starts locked. The fields a kind does not use still get values: a
    // 300-coin item has VideoCount 1 and Coin 300, a three-video item VideoCount 3 and Coin 0.
    return {{"Index", index},
            {"Lock", kind != "default"},
            {"WatchVideo", kind == "videos"},
            {"VideoCount", kind == "videos" ? amount : 1},
            {"Coin", kind == "coins" ? amount : 0}};
}

// Car 0 is the default car with a default colour, a 50-coin colour and a two-video colour; car 1 costs
// 300 coins, car 2 three videos, the others 100 coins each, each with two colours.
void WriteCatalogues(testing_support::TempAssets& assets) {
    json cars = json::array();
    for (int i = 0; i < 8; ++i) {
        json car = i == 0   ? Item(i, "default")
                   : i == 1 ? Item(i, "coins", 300)
                   : i == 2 ? Item(i, "videos", 3)
                            : Item(i, "coins", 100);
        car["Name"] = "Car" + std::to_string(i);
        car["Icon"] = "CarSkinIcon/Car" + std::to_string(i);
        car["Colours"] = json::array();
        const int colours = i == 0 ? 3 : 2;
        for (int j = 0; j < colours; ++j) {
            // Colour 0 is free on each car, and the loop reaches the two-video colour only for car
            // 0, which has three colours.
            json colour = j == 0 ? Item(j, "default") : j == 1 ? Item(j, "coins", 50) : Item(j, "videos", 2);
            colour["Icon"] = "CarSkinIcon/Car" + std::to_string(i) + "_" + std::to_string(j);
            colour["Mat1"] = "Paint/" + std::to_string(j);
            car["Colours"].push_back(colour);
        }
        cars.push_back(car);
    }
    json controls = json::array();
    for (int i = 0; i < 7; ++i) {
        json control = i == 0 ? Item(i, "default") : i == 2 ? Item(i, "videos", 3) : Item(i, "coins", 300);
        const std::string base = "Shop/Controls/C" + std::to_string(i);
        control["SteerWheel"] = base + "_Wheel";
        control["GearRail"] = base + "_Rail";
        control["GearStick"] = base + "_Stick";
        controls.push_back(control);
    }
    assets.Write("Shop/cars.json", json{{"DataList", cars}}.dump());
    assets.Write("Shop/controls.json", json{{"DataList", controls}}.dump());
}

// The tabs in screen order.
enum Tab { kCars = 0, kColours = 1, kControls = 2 };

class ShopScreenTest : public ads_test::AdsFixture {
protected:
    ShopScreenTest() {
        WriteCatalogues(m_assets);
        engine::DeviceProfile phone = *engine::DeviceProfile::Named("android");
        phone.screenHeight = 1920;
        engine::DeviceProfile::SetCurrent(phone);
        StartRun();
    }
    // What the main scene makes in a run: the screens and the remote switches.
    void StartRun() {
        layout::RegisterScreenTemplates();
        layout::BuildInterface(nullptr);
        ServeSwitches({});
    }
    // The manager as the main scene lists its placements: the shop's video has a waterfall of its own.
    void MakeShopAds() {
        MakeAds([](Ads& a) { a.rewardedVideoPlacements = {AdPlacement::Retry, AdPlacement::ShopVideo}; });
    }
    void SetUp() override {
        MakeShopAds();
        RunSeconds(1);
    }

    UIManager* ui() const { return UIManager::Instance.get(); }
    // The newest screen is the last child of the top layer. The result is null when the layer is
    // empty or its last child is no shop. The pointer belongs to this opening; after a close, a
    // new call is needed.
    ShopScreen* Open() {
        ui()->ShowShopScreen();
        RunFrames(2);
        engine::RectTransform* top = ui()->Top.get();
        return top->childCount()
                   ? top->GetChild(top->childCount() - 1)->gameObject->GetComponent<ShopScreen>()
                   : nullptr;
    }
    // Asked for at each call and not kept, because a test that calls Game::Reset must see the
    // catalogues read after it.
    ShopCars& Cars() { return *ShopCatalogues::Cars(); }
    ShopControls& Controls() { return *ShopCatalogues::Controls(); }
    IntAttrValue& Coins() { return GGame::Game::User().Coins; }

    // A tap in the middle of the object, and the frames its click needs.
    void Tap(engine::GameObject* go) {
        ASSERT_TRUE(go && go->activeInHierarchy()) << (go ? go->name : "none") << " is not shown";
        pointer.Tap(static_cast<engine::RectTransform*>(go->transform)->worldRect().center());
        RunFrames(3);
    }
    void Tap(const engine::Component* c) { Tap(c ? c->gameObject : nullptr); }
    // What a tap on the element does, through its button, while a full-screen ad pauses the game:
    // no press reaches the game then, but the screen may still change under the ad before its
    // answer comes.
    void PressUnderAd(const engine::Component* c) {
        for (int f = 0; f < 60 && !world().applicationPaused(); ++f) RunFrames(1);
        ASSERT_TRUE(world().applicationPaused()) << "the video is not on screen";
        auto* button = c ? c->gameObject->GetComponent<engine::Button>() : nullptr;
        ASSERT_NE(button, nullptr);
        button->onClick.Invoke();
    }
    void TapTab(ShopScreen* shop, Tab tab) {
        Tap(shop->Pages[tab].get());
        RunSeconds(0.4);  // the grid moves for the controls preview
    }
    static UIShopItem* Slot(ShopScreen* shop, int i) { return shop->ShopItems[static_cast<size_t>(i)].get(); }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
    // The catalogue positions the shown slots hold.
    static std::vector<int> ShownItems(ShopScreen* shop) {
        std::vector<int> out;
        for (auto& ref : shop->ShopItems)
            if (ref->gameObject->activeSelf()) out.push_back(ref->Item()->Index);
        return out;
    }
    static std::vector<bool> Dots(const std::vector<engine::Ref<engine::GameObject>>& dots) {
        std::vector<bool> out;
        for (auto& d : dots) out.push_back(Shown(d));
        return out;
    }
    static VideoButton* VideoReadiness(ShopScreen* shop) {
        return shop->BtnVideo->GetComponent<VideoButton>();
    }
    // Frames until cond holds; false when maxSeconds pass first.
    bool RunUntil(const std::function<bool()>& cond, double maxSeconds) {
        for (int f = 0; f < static_cast<int>(maxSeconds * 60.0) && !cond(); ++f) RunFrames(1);
        return cond();
    }
    // Waits for the video button to offer a video, taps it and waits for the answer.
    void WatchVideo(ShopScreen* shop) {
        ASSERT_TRUE(RunUntil([&] { return VideoReadiness(shop)->IsEnable(); }, 5.0)) << "no video came";
        const size_t before = log().Count("[ads]ShowRewardedVideo<ShopVideo>");
        Tap(shop->BtnVideo.get());
        EXPECT_EQ(log().Count("[ads]ShowRewardedVideo<ShopVideo>"), before + 1);
        RunSeconds(5);
        EXPECT_TRUE(Ads::Instance->TasksInFlight().empty()) << "the ad layer has answered";
    }
    static int Events(std::string_view id) {
        int n = 0;
        for (const auto& e : sdk::analytics::Analytics::Events()) n += e.EventId == id;
        return n;
    }
    ShopData::SaveData Saved(const char* key) {
        ShopData::SaveData save;
        EXPECT_EQ(ShopData::Decode(prefs().GetString(key), save), "");
        return save;
    }

    testing_support::TempAssets m_assets;
    engine::ScriptedPointer pointer;
};

TEST_F(ShopScreenTest, OpensUnderTheTopLayerOnTheCarsAndClosesByItsButton) {
    ShopScreen* shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->CurrentPage(), shop->Pages[kCars].get());
    EXPECT_EQ(shop->Title->text, "CARS");
    EXPECT_EQ(shop->Pages[kCars]->TabBg->color, shop->TabBgColors[0]);
    EXPECT_EQ(shop->Pages[kControls]->TabBg->color, shop->TabBgColors[1]);
    EXPECT_EQ(ShownItems(shop), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(Shown(Slot(shop, 0)->CurrentIcon));
    EXPECT_TRUE(Slot(shop, 0)->IsSelect) << "the current car is selected";
    EXPECT_FALSE(Shown(Slot(shop, 0)->Lock));
    EXPECT_TRUE(Shown(Slot(shop, 1)->Lock));
    // A slot carries a price or a video count, not both: car 1 shows 300 and no counter, car 2
    // shows 0/3 and no price.
    EXPECT_TRUE(Shown(Slot(shop, 1)->PriceTag));
    EXPECT_EQ(Slot(shop, 1)->PriceText->text, "300");
    EXPECT_FALSE(Shown(Slot(shop, 1)->Ad));
    EXPECT_TRUE(Shown(Slot(shop, 2)->Ad));
    EXPECT_FALSE(Shown(Slot(shop, 2)->PriceTag));
    EXPECT_EQ(Slot(shop, 2)->AdText->text, "0/3");
    EXPECT_EQ(Slot(shop, 1)->Icon->sprite, "CarSkinIcon/Car1");
    EXPECT_FALSE(Shown(shop->SteerWheelPreview));
    EXPECT_FALSE(Shown(shop->BtnBuy));
    EXPECT_FALSE(Shown(shop->BtnVideo));

    engine::GameObject* closeButton = shop->transform->Find("TitleBar/BtnClose")->gameObject;
    Tap(closeButton);
    EXPECT_EQ(ui()->Top->childCount(), 0);
}

TEST_F(ShopScreenTest, PagesOfSixOverCataloguesThatAreNoMultipleOfSix) {
    // Unlocked directly in the catalogue before the screen opens, so car 7 can be current. Its
    // block starts at 7 / 6 * 6 = 6 in whole numbers, and eight cars leave two items there.
    Cars().DataList[7].Lock = false;
    Cars().SetCurrent(7);
    ShopScreen* shop = Open();
    ShopPage* cars = shop->Pages[kCars].get();
    EXPECT_EQ(cars->itemStartIdx, 6) << "it opens on the block of the current car";
    EXPECT_EQ(ShownItems(shop), (std::vector<int>{6, 7}));
    // Five dots are laid out and as many are shown as there are blocks, here two; the second list
    // marks the open one.
    EXPECT_EQ(Dots(shop->PagePoints), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(Dots(shop->PageSelectPoints), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_TRUE(Shown(shop->BtnLastPage->gameObject));
    EXPECT_FALSE(Shown(shop->BtnNextPage->gameObject));

    // Called directly because the button for it is hidden on the last block; the page itself has
    // to hold the limit.
    cars->NextPage();
    EXPECT_EQ(cars->itemStartIdx, 6) << "no block after the last";
    Tap(shop->transform->Find("Body/Items/PagePoints/BtnLast")->gameObject);
    EXPECT_EQ(ShownItems(shop), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Dots(shop->PageSelectPoints), (std::vector<bool>{true, false, false, false, false}));
    cars->LastPage();
    EXPECT_EQ(cars->itemStartIdx, 0);

    TapTab(shop, kColours);
    EXPECT_EQ(shop->Title->text, "COLOURS");
    EXPECT_EQ(ShownItems(shop), (std::vector<int>{0, 1})) << "the colours of car 7, still the selected car";
    EXPECT_EQ(Dots(shop->PagePoints), (std::vector<bool>(5, false))) << "one block has no dots";
    EXPECT_FALSE(Shown(shop->BtnLastPage->gameObject) || Shown(shop->BtnNextPage->gameObject));

    TapTab(shop, kControls);
    EXPECT_TRUE(Shown(shop->SteerWheelPreview));
    EXPECT_TRUE(Shown(shop->GearPreview));
    EXPECT_TRUE(shop->Anim->GetBool("page_controls"));
    EXPECT_EQ(ShownItems(shop), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    Tap(shop->transform->Find("Body/Items/PagePoints/BtnNext")->gameObject);
    // Seven controls fill one block of six and leave item 6 alone on the second.
    EXPECT_EQ(ShownItems(shop), (std::vector<int>{6}));
    EXPECT_EQ(Dots(shop->PagePoints), (std::vector<bool>{true, true, false, false, false}));
}

// A swipe's length in screen widths and where it starts decide whether the block changes.
struct SwipeCase {
    const char* name;
    float startBlock;  // 0: the first block, 1: the second
    float dx;          // screen widths, to the right when positive
    bool overGrid;
    int blockAfter;
};
// GoogleTest calls this to print the parameter, so a failure names the case instead of listing its
// bytes.
void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopSwipe : public ShopScreenTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(ShopSwipe, ChangesTheBlockOnlyWhenLongEnoughAndOverTheGrid) {
    const SwipeCase& c = GetParam();
    ShopScreen* shop = Open();
    ShopPage* cars = shop->Pages[kCars].get();
    if (c.startBlock > 0) cars->NextPage();
    const engine::Rect grid = shop->PageRect->worldRect();
    const engine::Vector2 from = c.overGrid ? grid.center() : engine::Vector2{540.f, 1900.f};
    // The distance is a share of the 1080-wide screen: 0.2 is a drag of 216 units to the right,
    // -0.05 one of 54 to the left.
    pointer.Drag(from, from + engine::Vector2{c.dx * 1080.f, 0.f}, 6);
    RunFrames(10);
    EXPECT_EQ(cars->itemStartIdx, 6 * c.blockAfter);
}

// The lengths place the limit somewhere between 54 and 216 units. The swipe off the grid is the
// longest of them, so its start is what keeps the block from changing.
INSTANTIATE_TEST_SUITE_P(Cases, ShopSwipe,
                         ::testing::Values(SwipeCase{"ShortSwipe", 0, -0.05f, true, 0},
                                           SwipeCase{"RightOnTheFirstBlock", 0, 0.2f, true, 0},
                                           SwipeCase{"LeftShowsTheNextBlock", 0, -0.2f, true, 1},
                                           SwipeCase{"RightShowsThePreviousBlock", 1, 0.2f, true, 0},
                                           SwipeCase{"StartedOutsideTheGrid", 0, -0.3f, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Buying each kind of item with exactly its price: what is spent, owned, current, saved and reported.
struct BuyCase {
    const char* name;
    Tab tab;
    int slot;
    int price;
    const char* key;
    std::vector<std::string> events;
};
void PrintTo(const BuyCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopBuy : public ShopScreenTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ShopBuy, TooFewCoinsShowTheNoMoneyButtonAndExactlyThePriceBuys) {
    const BuyCase& c = GetParam();
    Coins().SetValue(c.price - 1);
    ShopScreen* shop = Open();
    if (c.tab != kCars) TapTab(shop, c.tab);
    UIShopItem* slot = Slot(shop, c.slot);
    Tap(slot);
    EXPECT_TRUE(slot->IsSelect);
    EXPECT_TRUE(Shown(shop->BtnBuyNoMoney));
    EXPECT_FALSE(Shown(shop->BtnBuy));
    for (auto& text : shop->BtnBuyCoinTexts) EXPECT_EQ(text->text, std::to_string(c.price));
    const std::string before = prefs().GetString(c.key);
    Tap(shop->BtnBuyNoMoney.get());
    slot->Buy();  // what the hidden buy button would do
    EXPECT_TRUE(slot->Item()->Lock);
    EXPECT_EQ(Coins().Value(), c.price - 1);
    EXPECT_EQ(prefs().GetString(c.key), before);

    Coins().SetValue(c.price);
    Tap(slot);
    EXPECT_TRUE(Shown(shop->BtnBuy));
    EXPECT_FALSE(Shown(shop->BtnBuyNoMoney));
    {
        // The coins and the item reach the device together: a power cut cannot take them back.
        testing_support::PrefsRecorder recorder(prefs());
        Tap(shop->BtnBuy.get());
        ASSERT_EQ(recorder.powerSafeGroups.size(), 1u);
        EXPECT_EQ(recorder.powerSafeGroups[0].count("Coins"), 1u);
        EXPECT_EQ(recorder.powerSafeGroups[0].count(c.key), 1u);
    }
    EXPECT_EQ(Coins().Value(), 0);
    EXPECT_EQ(prefs().GetInt("Coins"), 0);
    EXPECT_FALSE(slot->Item()->Lock);
    EXPECT_TRUE(slot->Item()->Used);
    EXPECT_TRUE(Shown(slot->CurrentIcon));
    EXPECT_FALSE(Shown(slot->Lock));
    EXPECT_FALSE(Shown(shop->BtnBuy) || Shown(shop->BtnBuyNoMoney) || Shown(shop->BtnVideo));
    EXPECT_FALSE(Shown(Slot(shop, 0)->CurrentIcon)) << "the item it replaced is no longer current";
    for (const std::string& e : c.events) EXPECT_EQ(Events(e), 1) << e;

    ShopData::SaveData saved = Saved(c.key);
    const ShopItemData::Save& record = c.tab == kColours
                                           ? saved.Datas[0].SubSaves[static_cast<size_t>(c.slot)]
                                           : saved.Datas[static_cast<size_t>(c.slot)];
    EXPECT_FALSE(record.Lock);
    EXPECT_TRUE(record.Used) << "saved as the current item";
    if (c.tab == kCars) {
        EXPECT_EQ(GGame::Game::User().CarSkin.Value(), c.slot);
    }

    Relaunch();  // the next run reads the catalogues anew from the store
    const int current = c.tab == kCars      ? Cars().GetCurrent()
                        : c.tab == kColours ? Cars().DataList[0].GetCurrentColour()
                                            : Controls().GetCurrent();
    EXPECT_EQ(current, c.slot) << "the bought item is still the current one";
    if (c.tab == kCars) {
        EXPECT_EQ(GGame::Game::User().CarSkin.Value(), c.slot);
    }
}

// The buttons act on the selected slot; once the player pages away from it they must not buy or ask
// for a video for an item no longer shown.
struct PagedAwayCase {
    const char* name;
    int car;  // on the first block
    bool video;
};
void PrintTo(const PagedAwayCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopPagedAway : public ShopScreenTest, public ::testing::WithParamInterface<PagedAwayCase> {};

TEST_P(ShopPagedAway, TheSelectedItemsButtonsGoWithItsBlock) {
    const PagedAwayCase& c = GetParam();
    Coins().SetValue(1000);
    ShopScreen* shop = Open();
    const engine::Ref<engine::GameObject>& button = c.video ? shop->BtnVideo : shop->BtnBuy;
    Tap(Slot(shop, c.car));
    ASSERT_TRUE(Shown(button));

    Tap(shop->BtnNextPage.get());
    EXPECT_EQ(ShownItems(shop), (std::vector<int>{6, 7}));
    EXPECT_FALSE(Shown(shop->BtnBuy) || Shown(shop->BtnBuyNoMoney) || Shown(shop->BtnVideo));
    EXPECT_EQ(shop->SelectedItem(), nullptr) << "no slot shown is selected";
    shop->OnClickBuy();
    shop->OnClickWatchVideo();
    RunSeconds(5);
    EXPECT_TRUE(Cars().DataList[static_cast<size_t>(c.car)].Lock);
    EXPECT_EQ(Cars().DataList[static_cast<size_t>(c.car)].VideoWatched, 0);
    EXPECT_EQ(Coins().Value(), 1000);
    EXPECT_EQ(log().Count("[ads]ShowRewardedVideo<ShopVideo>"), 0u);

    Tap(shop->BtnLastPage.get());
    EXPECT_TRUE(Slot(shop, c.car)->IsSelect) << "back on its block, the item is selected again";
    EXPECT_TRUE(Shown(button));
    TapTab(shop, kColours);
    EXPECT_EQ(Slot(shop, 0)->Car(), &Cars().DataList[static_cast<size_t>(c.car)])
        << "the colours still follow the selected car";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopPagedAway,
                         ::testing::Values(PagedAwayCase{"BoughtWithCoins", 3, false},
                                           PagedAwayCase{"UnlockedByVideos", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Slot, price and event must match the written catalogues. The two numbers in the colour's event
// are car and colour, so color_0_1 is colour 1 of car 0. The control row alone lists a coin event
// as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopBuy,
    ::testing::Values(BuyCase{"Car", kCars, 1, 300, "ShopCars", {"Start:shop_car:car_1"}},
                      BuyCase{"Colour", kColours, 1, 50, "ShopCars", {"Start:shop_color:color_0_1"}},
                      BuyCase{"Control",
                              kControls,
                              1,
                              300,
                              "ShopControls",
                              {"Start:shop_steer:steer_1", "Sink:gold:steer_get:steer_1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopScreenTest, SelectingAnOwnedItemMakesItCurrentAndTheColoursFollowTheSelectedCar) {
    Cars().DataList[6].Lock = false;
    ShopScreen* shop = Open();
    shop->Pages[kCars]->NextPage();
    Tap(Slot(shop, 0));  // car 6
    EXPECT_EQ(Cars().GetCurrent(), 6);
    EXPECT_EQ(GGame::Game::User().CarSkin.Value(), 6);
    EXPECT_EQ(prefs().GetInt("CarSkin"), 6);
    EXPECT_FALSE(Shown(shop->BtnBuy) || Shown(shop->BtnVideo));

    TapTab(shop, kColours);
    EXPECT_EQ(Slot(shop, 0)->Car(), &Cars().DataList[6]);
    EXPECT_EQ(ShownItems(shop), (std::vector<int>{0, 1}));
    TapTab(shop, kCars);
    EXPECT_EQ(ShownItems(shop), (std::vector<int>{6, 7})) << "back on the current car's block";
    Tap(Slot(shop, 1));  // car 7, locked: selected but not current
    EXPECT_EQ(Cars().GetCurrent(), 6);
    TapTab(shop, kColours);
    // The current car stays 6 while the colours shown are those of car 7: being selected and being
    // current are separate, and this page goes by the selection.
    EXPECT_EQ(Slot(shop, 0)->Car(), &Cars().DataList[7]);

    TapTab(shop, kControls);
    Tap(Slot(shop, 2));
    EXPECT_EQ(shop->SteerWheelImg->sprite, "Shop/Controls/C2_Wheel");
    EXPECT_EQ(shop->GearRailImg->sprite, "Shop/Controls/C2_Rail");
    EXPECT_EQ(shop->GearStickImg->sprite, "Shop/Controls/C2_Stick");
    EXPECT_TRUE(Shown(shop->BtnVideo));
    EXPECT_FALSE(Shown(shop->BtnBuy));
}

TEST_F(ShopScreenTest, VideoUnlockCountsWatchedVideosAcrossARestartOfTheStore) {
    const std::filesystem::path file = testing_support::TestFolder() / "prefs.db";
    auto open = [&] {
        engine::PrefsOpenResult opened = engine::OpenSqlitePrefs(file);
        EXPECT_NE(opened.store, nullptr) << opened.error;
        engine::PlayerPrefs::SetStore(opened.store.get());
        return std::move(opened.store);
    };
    std::unique_ptr<engine::PrefsStore> store = open();
    ShopScreen* shop = Open();
    Tap(Slot(shop, 2));  // car 2: three videos
    EXPECT_TRUE(Shown(shop->BtnVideo));
    WatchVideo(shop);
    EXPECT_EQ(Slot(shop, 2)->AdText->text, "1/3");
    EXPECT_TRUE(Cars().DataList[2].Lock);
    EXPECT_EQ(Events("Sink:videoAd:car_get:car_2"), 1) << "sent for every video, unlocking or not";
    EXPECT_EQ(Events("Start:shop_car:car_2"), 1);
    Tap(shop->transform->Find("TitleBar/BtnClose")->gameObject);

    // The next run: the store is closed and opened again, and the catalogues are read anew.
    engine::PlayerPrefs::SetStore(nullptr);
    store.reset();
    Relaunch();
    StartRun();
    SetUp();
    store = open();
    shop = Open();
    EXPECT_EQ(Slot(shop, 2)->AdText->text, "1/3");
    Tap(Slot(shop, 2));
    WatchVideo(shop);
    EXPECT_EQ(Slot(shop, 2)->AdText->text, "2/3");
    EXPECT_TRUE(Shown(shop->BtnVideo));
    {
        // The unlock reaches the device: a power cut cannot take it back.
        testing_support::PrefsRecorder recorder(*store);
        WatchVideo(shop);
        ASSERT_EQ(recorder.powerSafeGroups.size(), 1u);
        EXPECT_EQ(recorder.powerSafeGroups[0].count("ShopCars"), 1u);
    }
    EXPECT_EQ(Slot(shop, 2)->AdText->text, "3/3");
    EXPECT_FALSE(Cars().DataList[2].Lock);
    EXPECT_EQ(Cars().GetCurrent(), 2);
    EXPECT_EQ(GGame::Game::User().CarSkin.Value(), 2);
    EXPECT_FALSE(Shown(Slot(shop, 2)->Lock));
    EXPECT_FALSE(Shown(Slot(shop, 2)->Ad));
    EXPECT_FALSE(Shown(shop->BtnVideo));
    EXPECT_EQ(Events("Sink:videoAd:car_get:car_2"), 2) << "the two videos of this run";

    Relaunch();
    EXPECT_FALSE(Cars().DataList[2].Lock) << "owned and current after the next restart too";
    EXPECT_EQ(Cars().GetCurrent(), 2);
    EXPECT_EQ(Cars().DataList[2].VideoWatched, 3);
    engine::PlayerPrefs::SetStore(&prefs());
}

// Answers of the ad layer that are no reward: nothing is counted, saved or reported.
struct NoRewardCase {
    const char* name;
    adsim::FormatProfile rewarded;
};
void PrintTo(const NoRewardCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopNoReward : public ShopScreenTest, public ::testing::WithParamInterface<NoRewardCase> {};

TEST_P(ShopNoReward, GrantsNothing) {
    SetFormat("admob", "rewarded", GetParam().rewarded);
    ShopScreen* shop = Open();
    TapTab(shop, kControls);
    Tap(Slot(shop, 2));
    const std::string saved = prefs().GetString("ShopControls");
    // WatchVideo insists that the video was started and answered, so the zeros below mean a
    // refused reward and not a tap that missed.
    WatchVideo(shop);
    EXPECT_EQ(Controls().DataList[2].VideoWatched, 0);
    EXPECT_EQ(Slot(shop, 2)->AdText->text, "0/3");
    EXPECT_EQ(prefs().GetString("ShopControls"), saved);
    EXPECT_EQ(Events("Sink:videoAd:steer_get:steer_2"), 0);
    EXPECT_EQ(Events("Start:shop_steer:steer_2"), 0);
}

// The simulated network's rewarded format whose viewer always closes early, or whose shows fail.
adsim::FormatProfile Rewarded(double closeEarly, double showFails) {
    adsim::FormatProfile f = ads_test::Sure();
    // With watching to the end ruled out, the arguments are the chances of the other two outcomes:
    // (1, 0) closes each video early, (0, 1) fails each show.
    f.watchToEnd = 0;
    f.closeEarly = closeEarly;
    f.showFails = showFails;
    return f;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopNoReward,
                         ::testing::Values(NoRewardCase{"ClosedEarly", Rewarded(1, 0)},
                                           NoRewardCase{"ShowFailed", Rewarded(0, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopScreenTest, AVideoThatEndsAfterTheScreenClosedStillCountsForItsItem) {
    ShopScreen* shop = Open();
    TapTab(shop, kColours);
    Tap(Slot(shop, 2));  // colour 2 of car 0: two videos
    Tap(shop->BtnVideo.get());
    PressUnderAd(shop->transform->Find("TitleBar/BtnClose")->gameObject->transform);
    RunFrames(1);
    ASSERT_EQ(ui()->Top->childCount(), 0);
    RunSeconds(5);
    EXPECT_EQ(Cars().DataList[0].Colours[2].VideoWatched, 1);
    EXPECT_EQ(Saved("ShopCars").Datas[0].SubSaves[2].VideoWatched, 1);
    EXPECT_EQ(Events("Sink:videoAd:color_get:color_0_2"), 1);
    EXPECT_EQ(Events("Start:shop_color:color_0_2"), 1);

    // The second video's answer comes while the slot shows another car's colours.
    shop = Open();
    TapTab(shop, kColours);
    Tap(Slot(shop, 2));
    Tap(shop->BtnVideo.get());
    PressUnderAd(shop->Pages[kCars].get());
    PressUnderAd(Slot(shop, 3));  // car 3, locked: the colours page would show its colours
    RunSeconds(5);
    const ShopColourData& colour = Cars().DataList[0].Colours[2];
    EXPECT_FALSE(colour.Lock);
    EXPECT_TRUE(colour.Used) << "unlocked, it is the car's current colour";
    EXPECT_FALSE(Saved("ShopCars").Datas[0].SubSaves[2].Lock);
    EXPECT_EQ(Cars().DataList[3].Colours[0].VideoWatched, 0);
}

// The first video of a run: the shop opens before any video of its placement was loaded. The button
// says it is loading and takes no tap until one is there; a load that failed is asked for again when
// the player next looks at a video item, so the button never waits for good.
TEST_F(ShopScreenTest, TheFirstVideoOfARunWaitsForItsLoadAndAFailedLoadIsAskedForAgain) {
    // With fillRate 0 the simulated network has nothing to give, so the load fails and the button
    // keeps waiting.
    adsim::FormatProfile noFill = ads_test::Sure();
    noFill.fillRate = 0;
    SetFormat("admob", "rewarded", noFill);
    ShopScreen* shop = Open();
    Tap(Slot(shop, 2));  // car 2: three videos
    ASSERT_TRUE(Shown(shop->BtnVideo));
    VideoButton* button = VideoReadiness(shop);
    RunSeconds(2);
    EXPECT_FALSE(button->IsEnable());
    EXPECT_TRUE(shop->BtnVideo->transform->Find("Loading")->gameObject->activeSelf());
    EXPECT_FALSE(shop->BtnVideo->transform->Find("Shine")->gameObject->activeSelf());
    // The button is visible, so the tap helper accepts it; it is the disabled state that has to
    // swallow the tap.
    Tap(shop->BtnVideo.get());
    EXPECT_EQ(log().Count("[ads]ShowRewardedVideo<ShopVideo>"), 0u) << "a button that waits takes no tap";

    SetFormat("admob", "rewarded", ads_test::Sure());
    // Item 2 is still selected, so the test goes to item 1 and back to make the player's look at
    // it a new one.
    Tap(Slot(shop, 1));
    Tap(Slot(shop, 2));
    WatchVideo(shop);
    EXPECT_EQ(Cars().DataList[2].VideoWatched, 1) << "the first video the player could tap counted";
    EXPECT_EQ(Slot(shop, 2)->AdText->text, "1/3");
    // The next video is loaded as the last one closes: the button is ready again by itself.
    WatchVideo(shop);
    EXPECT_EQ(Cars().DataList[2].VideoWatched, 2);
}

}  // namespace
