// Every control of every screen stays visible and reachable on every device profile with the test
// banner up: no button lies off the screen, under the banner, or under another element drawn over it.
// What is drawn, and where, is read from the UI toolkit's own draw list, so the check sees what a
// player sees and what a press reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "sdk/adsim/Banners.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/CoinReward.h"
#include "ui/GameScreen.h"
#include "ui/MainScreen.h"
#include "ui/ShopPage.h"
#include "ui/ShopScreen.h"
#include "ui/SkinReward.h"

using namespace testing_support;

namespace {

engine::Rect Bounds(const engine::UIDrawItem& item) {
    float x0 = item.corners[0].x, x1 = x0, y0 = item.corners[0].y, y1 = y0;
    for (const engine::Vector2& c : item.corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Overlap of more than a pixel each way: rectangles that only touch do not cover one another.
bool Covers(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
    return w > 1.f && h > 1.f;
}

std::string PathOf(engine::Transform* t) {
    std::string path = t->gameObject->name;
    for (t = t->parent(); t; t = t->parent()) path = t->gameObject->name + "/" + path;
    return path;
}

class ScreensOnEveryDevice : public ScreensFixture, public testing::WithParamInterface<const char*> {
protected:
    ScreensOnEveryDevice() {
        engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named(GetParam()));
        static_cast<engine::NullRenderBackend&>(world().GetOrAddSystem<engine::RenderSystem>().backend())
            .drawUI = true;
    }

    // Where the banner is: the strips shown, or where the networks serve none on this platform, the
    // smallest banner a phone shows (320 x 50 points) at the bottom middle, so that every profile is
    // checked with a banner up.
    static std::vector<engine::Rect> Banners() {
        const engine::DeviceProfile& d = engine::DeviceProfile::Current();
        std::vector<adsim::BannerStrip> shown;
        adsim::VisibleBanners(shown);
        if (shown.empty()) shown.push_back({"", "", 320.f * d.scale, 50.f * d.scale, false});
        std::vector<engine::Rect> out;
        for (const adsim::BannerStrip& b : shown)
            out.push_back({(d.screenWidth - b.width) / 2.f, b.top ? d.screenHeight - b.height : 0.f, b.width,
                           b.height});
        return out;
    }

    // Every fault of the controls of `screen` as drawn now, one line each.
    std::vector<std::string> Faults(engine::GameObject* screen) {
        std::vector<std::string> faults;
        const std::vector<engine::UIDrawItem>& items = engine::UISystem::Get().drawList();
        const engine::DeviceProfile& d = engine::DeviceProfile::Current();
        for (engine::Button* button : screen->GetComponentsInChildren<engine::Button>()) {
            const std::string name = PathOf(button->transform);
            auto inButton = [&](const engine::UIDrawItem& item) {
                engine::Transform* t = item.graphic->transform;
                return t == button->transform || t->IsChildOf(button->transform);
            };
            // A see-through button shows as its label.
            auto drawn = std::find_if(items.begin(), items.end(), inButton);
            if (drawn == items.end()) {
                faults.push_back(name + " is not drawn");
                continue;
            }
            const engine::Rect r = static_cast<engine::RectTransform*>(button->transform)->worldRect();
            if (r.xMin() < -0.5f || r.yMin() < -0.5f || r.xMax() > d.screenWidth + 0.5f ||
                r.yMax() > d.screenHeight + 0.5f)
                faults.push_back(name + " lies off the screen");
            for (const engine::Rect& strip : Banners())
                if (Covers(r, strip)) faults.push_back(name + " is under the banner");
            for (auto above = drawn + 1; above != items.end(); ++above) {
                if (inButton(*above) || above->color.a < 0.05f || !Covers(r, Bounds(*above))) continue;
                faults.push_back(name + " is covered by " + PathOf(above->graphic->transform));
                break;
            }
        }
        return faults;
    }

    engine::GameObject* Open(const char* templateName, engine::RectTransform* layer) {
        engine::GameObject* go = ui()->Create(templateName, layer);
        StepSeconds(1.5);  // the opening is over
        return go;
    }
};

#define EXPECT_CLEAR(screen, what) EXPECT_EQ(Faults(screen), std::vector<std::string>{}) << (what)

TEST_P(ScreensOnEveryDevice, EveryButtonIsOnScreenClearOfTheBannerAndUncovered) {
    StartMain();
    // The phone's networks serve a banner 3 s in.
    const bool served = engine::DeviceProfile::Current().platform == engine::PlatformKind::Android;
    std::vector<adsim::BannerStrip> shown;
    ASSERT_EQ(RunUntil([&] { return adsim::VisibleBanners(shown), !shown.empty(); }, 15.0), served);
    EXPECT_CLEAR(ui()->GameScreen->gameObject, "the HUD");

    // The screens made on demand, each alone on its layer.
    struct OnDemand {
        const char* name;
        bool popup;
    };
    for (const auto& [name, popup] : std::vector<OnDemand>{{"SuccScreen", true},
                                                           {"FailScreen", true},
                                                           {"ReviveScreen", true},
                                                           {"ReviveScreen2", true},
                                                           {"PausedScreen", true},
                                                           {"SettingScreen", false}}) {
        engine::GameObject* screen = Open(name, popup ? ui()->Popup.get() : ui()->Top.get());
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_CLEAR(screen, name);
        engine::Destroy(screen);
        Step(1);
    }

    // The shop: each tab, with each of the three buttons that share the bottom place.
    engine::GameObject* shopObject = Open("ShopScreen", ui()->Top.get());
    auto* shop = shopObject->GetComponent<ShopScreen>();
    for (const engine::Ref<ShopPage>& page : shop->Pages) {
        page->OnClickTab();
        StepSeconds(0.5);
        for (engine::GameObject* shown :
             {shop->BtnBuy.get(), shop->BtnBuyNoMoney.get(), shop->BtnVideo.get()}) {
            for (engine::GameObject* b :
                 {shop->BtnBuy.get(), shop->BtnBuyNoMoney.get(), shop->BtnVideo.get()})
                b->SetActive(b == shown);
            Step(1);
            EXPECT_CLEAR(shopObject, "the shop's " + page->Name + " tab with " + shown->name);
        }
    }
    engine::Destroy(shopObject);
    Step(1);

    // The reward scenes loaded over the main one.
    using Finder = engine::Component* (*)();
    const std::pair<const char*, Finder> rewards[] = {
        {"CoinReward", [] -> engine::Component* { return engine::FindObjectOfType<CoinReward>(); }},
        {"SkinReward", [] -> engine::Component* { return engine::FindObjectOfType<SkinReward>(); }}};
    for (const auto& [scene, find] : rewards) {
        engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Additive);
        StepSeconds(1.5);
        engine::Component* screen = find();
        ASSERT_NE(screen, nullptr) << scene;
        EXPECT_CLEAR(screen->gameObject, scene);
        engine::SceneManager::UnloadScene(scene);
        Step(2);
    }

    // The home screen, and its level list.
    gp()->EnterHallState();
    StepSeconds(1.5);
    MainScreen* home = ui()->MainScreen.get();
    EXPECT_CLEAR(home->gameObject, "the home screen");
    home->OnClickLevels();
    StepSeconds(1.0);
    EXPECT_CLEAR(home->LevelList.get(), "the level list");
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScreensOnEveryDevice,
                         testing::Values("android", "android-tablet", "iphone", "iphone-x", "ipad",
                                         "desktop"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
