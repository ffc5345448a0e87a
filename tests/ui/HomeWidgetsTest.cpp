// The notch inset of panels per device profile, and the button that tints all of its graphics.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "layout/UiParts.h"
#include "tests/game/GameFixture.h"
#include "ui/GameScreen.h"
#include "ui/MainScreen.h"
#include "ui/MultiImageButton.h"
#include "ui/UIRectLayout.h"

using namespace testing_support;
namespace ui = layout::ui;

namespace {

// Builds panels and screens under chosen device profiles and reads back their rect edges, then
// presses a button and reads back the colours of its graphics. In the inset tests the profile is
// made current first and the panel or the main scene is built afterwards, because the inset is
// applied once, when the layout is made. The colour test steps frames instead and samples the fade
// on its way and at its end. The current profile is shared state, so each case sets its own before
// it builds anything.
class NotchInset : public GameFixture {};

TEST_F(NotchInset, OnlyNotchedProfilesLowerTheTopOfPanelsThatReachTheRightEdge) {
    // Every built-in profile, so a new one has to say whether it has a notch.
    const std::map<std::string, bool> notched = {{"desktop", false},        {"android", false},
                                                 {"android-tablet", false}, {"iphone", false},
                                                 {"iphone-x", true},        {"ipad", false}};
    // The equal count and the lookup of each name below together pin the two sets of names: an
    // added profile fails here, a renamed one fails at the lookup before notched.at() could throw.
    ASSERT_EQ(engine::DeviceProfile::Names().size(), notched.size());
    struct Panel {
        const char* what;
        engine::Vector2 anchorMin, anchorMax;
        bool reachesRight;
    };
    const Panel panels[] = {{"stretched", {0.f, 0.f}, {1.f, 1.f}, true},
                            {"top-right corner", {1.f, 1.f}, {1.f, 1.f}, true},
                            {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, false},
                            {"left column", {0.f, 0.f}, {0.4f, 1.f}, false}};
    for (const std::string& name : engine::DeviceProfile::Names()) {
        ASSERT_TRUE(notched.contains(name)) << name;
        engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named(name));
        for (const Panel& p : panels) {
            SCOPED_TRACE(name + ", " + p.what);
            engine::GameObject* go;
            {
                // The anchors and the size are set before the layout component is added, and no
                // frame is stepped between the end of this scope and the first check, so the inset
                // has to be in place by then.
                engine::BuildScope build;
                go = engine::GameObject::CreateWith<engine::RectTransform>("Panel");
                auto* rt = ui::RectOf(go);
                rt->anchorMin = p.anchorMin;
                rt->anchorMax = p.anchorMax;
                rt->anchoredPosition = {10.f, 20.f};
                rt->sizeDelta = {300.f, 200.f};
                go->AddComponent<UIRectLayout>();
            }
            auto* rt = ui::RectOf(go);
            // The condition is the whole of "notched and reaches the right", as && binds tighter
            // than the conditional: the stretched panel on iphone-x is lowered, the centred one on
            // the same profile is not.
            const float lowered = notched.at(name) && p.reachesRight ? UIRectLayout::kNotchInset : 0.f;
            // With the pivot in the middle, the top edge is 20 + 200 / 2 = 120 and the bottom edge
            // 20 - 100 = -80 from the anchors; the right edge is 10 + 300 / 2 = 160.
            EXPECT_FLOAT_EQ(rt->offsetMax().y, 120.f - lowered);
            EXPECT_FLOAT_EQ(rt->offsetMin().y, -80.f) << "the bottom edge stays";
            EXPECT_FLOAT_EQ(rt->offsetMax().x, 160.f);
            // Once, when made: a later frame changes nothing.
            RunFrames(2);
            EXPECT_FLOAT_EQ(rt->offsetMax().y, 120.f - lowered);
            engine::Destroy(go);
        }
    }
    // A notched screen size on any model counts as notched; a taller Android screen does not.
    engine::DeviceProfile p = *engine::DeviceProfile::Named("android");
    // 720 x 1560 and 1080 x 2340 have the same proportions (times 1.5) but different answers, so
    // the aspect ratio alone cannot decide.
    for (auto [w, h, expect] :
         {std::tuple{1125, 2436, true}, std::tuple{720, 1560, true}, std::tuple{1080, 2340, false}}) {
        p.screenWidth = w;
        p.screenHeight = h;
        engine::DeviceProfile::SetCurrent(p);
        engine::GameObject* go;
        {
            engine::BuildScope build;
            go = engine::GameObject::CreateWith<engine::RectTransform>("Panel");
            // Position and size keep their defaults, which put an unlowered top edge at 50; a
            // notched size brings it to 50 - 44 = 6.
            ui::RectOf(go)->anchorMax = {1.f, 1.f};
            go->AddComponent<UIRectLayout>();
        }
        EXPECT_FLOAT_EQ(ui::RectOf(go)->offsetMax().y, 50.f - (expect ? 44.f : 0.f)) << w << "x" << h;
    }
}

TEST_F(NotchInset, TheHomeScreenAndTheHudKeepClearOfTheNotch) {
    for (const char* name : {"iphone-x", "android"}) {
        SCOPED_TRACE(name);
        engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named(name));
        // The scene is built again under the new profile; screens made under the earlier one would
        // keep the inset they were given.
        RelaunchMain();
        const float top = std::string(name) == "iphone-x" ? -44.f : 0.f;
        UIManager* manager = UIManager::Instance.get();
        ASSERT_NE(manager, nullptr);
        // The home screen is switched on before its edge is read, so the check does not depend on
        // whether the game opens with it shown.
        manager->MainScreen->gameObject->SetActive(true);
        EXPECT_FLOAT_EQ(ui::RectOf(manager->GameScreen->gameObject)->offsetMax().y, top);
        EXPECT_FLOAT_EQ(ui::RectOf(manager->MainScreen->gameObject)->offsetMax().y, top);
    }
}

// A browser measures the notch (its safe-area insets) instead of guessing it from the model: the
// reported top inset, in the canvas's units, is what the HUD and the home screen lose.
TEST_F(NotchInset, AReportedSafeAreaDecidesTheInsetInTheCanvasUnits) {
    struct Case {
        const char* profile;
        float reportedTop;  // screen pixels
        float top;          // the screens' top edge, canvas units
    };
    // A reported top is divided by the canvas scale. For the ipad that is 2388 / 1920 = 1.24375
    // pixels a unit, so 60 pixels lower the edge by about 48.24 units.
    const Case cases[] = {
        {"iphone-x", 0.f, 0.f},      // a notched model on a screen that reports no notch
        {"android", 120.f, -120.f},  // 1080 x 2400 on the 1080 x 1920 canvas: one unit a pixel
        {"ipad", 60.f, -60.f / (2388.f / 1920.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        engine::DeviceProfile p = *engine::DeviceProfile::Named(c.profile);
        // The insets are assigned even where the top is 0, so that case tests a measured zero and
        // not the lack of a measurement. The 30 is there to show that another inset does not leak
        // into the top edge.
        p.safeArea = engine::DeviceProfile::Insets{c.reportedTop, 0.f, 30.f, 0.f};
        engine::DeviceProfile::SetCurrent(p);
        RelaunchMain();
        UIManager* manager = UIManager::Instance.get();
        ASSERT_NE(manager, nullptr);
        manager->MainScreen->gameObject->SetActive(true);
        EXPECT_NEAR(ui::RectOf(manager->GameScreen->gameObject)->offsetMax().y, c.top, 1e-3f);
        EXPECT_NEAR(ui::RectOf(manager->MainScreen->gameObject)->offsetMax().y, c.top, 1e-3f);
    }
}

class MultiImage : public GameFixture {};

TEST_F(MultiImage, APressFadesEveryShownGraphicOfTheButtonOnRealTimeEvenWhilePaused) {
    StartMain();
    engine::GameObject* go = ui::Rect("Multi", ui()->Top.get(), {0.5f, 0.5f}, {}, {400.f, 200.f});
    engine::Image* face = ui::AddImage(go, engine::Color::white());
    auto* button = go->AddComponent<MultiImageButton>();
    button->colors.pressedColor = engine::Color{0.2f, 0.4f, 0.6f, 0.5f};
    // Were the multiplier applied, the pressed red of 0.2 would end at 0.6, and the exact
    // comparison after the fade would fail.
    button->colors.colorMultiplier = 3.f;  // not applied
    button->colors.fadeDuration = 0.5f;
    engine::Text* label = ui::AddText(ui::Stretch("Label", go->transform), "GO", 60);
    engine::Image* hidden = ui::AddImage(ui::Stretch("Hidden", go->transform), engine::Color::white());
    hidden->gameObject->SetActive(false);
    Step(1);

    engine::Time::SetTimeScale(0.f);
    // The middle of a 1080 x 1920 screen, matching the button's anchor in the middle of its
    // parent.
    pointer.Press(540.f, 960.f);
    Step(1);
    StepSeconds(0.25);
    // The casts give both elements one type, which a braced list in a range loop needs; Image and
    // Text pointers together would not compile.
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(face), static_cast<engine::Graphic*>(label)}) {
        const engine::Color c = g->rendererColor();
        // Half of the 0.5 s fade from white: red is (1 + 0.2) / 2 = 0.6 and alpha (1 + 0.5) / 2 =
        // 0.75. The tolerance covers the extra frame stepped after the press, about 0.03 of red.
        EXPECT_NEAR(c.r, 0.6f, 0.05f);
        EXPECT_NEAR(c.a, 0.75f, 0.05f) << "alpha fades too";
    }
    // 0.25 s and 0.3 s together pass the 0.5 s of the fade, so the colour has settled and can be
    // compared exactly.
    StepSeconds(0.3);
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(face), static_cast<engine::Graphic*>(label)})
        EXPECT_EQ(g->rendererColor(), button->colors.pressedColor);
    EXPECT_EQ(hidden->rendererColor(), engine::Color::white()) << "an inactive child is left alone";

    // Released, then switched off: each state's colour over the same fade.
    pointer.Release();
    StepSeconds(0.6);
    EXPECT_EQ(face->rendererColor(), button->colors.normalColor);
    // Switched off after the release has fully faded back, so this fade starts from the normal
    // colour.
    button->interactable = false;
    StepSeconds(0.6);
    EXPECT_EQ(face->rendererColor(), button->colors.disabledColor);
    EXPECT_EQ(label->rendererColor(), button->colors.disabledColor);
    // The time scale is set through a static call, so it is put back and not left at 0 after the
    // test.
    engine::Time::SetTimeScale(1.f);
}

}  // namespace
