// The window's events as the engine reads them: a click presses the button under it, a drag reaches
// the drag handler in screen pixels, fingers drive the pointer, keys arrive once, and the window's
// letterbox maps onto the device screen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/platform/WindowFixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using testing_support::Rgb;

// Records the drag it gets, as the figure's touch pad would.
class DragPad : public engine::Behaviour,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
public:
    float dragged = 0.f;
    int begins = 0, ends = 0;
    void OnBeginDrag(engine::PointerEventData&) override { ++begins; }
    void OnDrag(engine::PointerEventData& e) override { dragged += e.delta.x; }
    void OnEndDrag(engine::PointerEventData&) override { ++ends; }
};

class WindowInputTest : public testing_support::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (!window) return;
        GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        // A pad over the whole screen, and a button in its upper half.
        GameObject* pad = GameObject::CreateWith<engine::RectTransform>("Pad", canvas->transform);
        auto* prt = static_cast<engine::RectTransform*>(pad->transform);
        prt->anchorMin = {0.f, 0.f};
        prt->anchorMax = {1.f, 1.f};
        prt->sizeDelta = {};
        pad->AddComponent<engine::Image>()->color = engine::Color::clear();
        this->pad = pad->AddComponent<DragPad>();
        GameObject* b = GameObject::CreateWith<engine::RectTransform>("Button", canvas->transform);
        auto* brt = static_cast<engine::RectTransform*>(b->transform);
        brt->anchoredPosition = {0.f, 120.f};
        brt->sizeDelta = {120.f, 60.f};
        b->AddComponent<engine::Image>();
        button = b->AddComponent<engine::Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }

    DragPad* pad = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(WindowInputTest, ClickOnTheButtonPressesIt) {
    // The button's centre: 120 above the middle, which is y 240 - 120 = 120 from the window's top.
    PushMouse(SDL_MOUSEMOTION, kWidth / 2, 120);
    PushMouse(SDL_MOUSEBUTTONDOWN, kWidth / 2, 120);
    PushMouse(SDL_MOUSEBUTTONUP, kWidth / 2, 120);
    Draw(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine::Input::mousePosition().y, kHeight - 120.f);
    // A click beside it reaches the pad, not the button.
    PushMouse(SDL_MOUSEBUTTONDOWN, 20, 120);
    PushMouse(SDL_MOUSEBUTTONUP, 20, 120);
    Draw(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInputTest, DragAcrossTheScreenReachesThePadInScreenPixels) {
    PushMouse(SDL_MOUSEBUTTONDOWN, 60, 400);
    Draw(1);
    for (int x = 80; x <= 200; x += 20) {
        PushMouse(SDL_MOUSEMOTION, x, 400);
        Draw(1);
    }
    PushMouse(SDL_MOUSEBUTTONUP, 200, 400);
    Draw(2);
    EXPECT_EQ(pad->begins, 1);
    EXPECT_EQ(pad->ends, 1);
    EXPECT_FLOAT_EQ(pad->dragged, 140.f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WindowInputTest, FingersDriveThePointerAndKeysArriveOnce) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    window->HandleEvent(e);
    e.type = SDL_FINGERUP;
    window->HandleEvent(e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    window->HandleEvent(k);
    k.key.repeat = 1;
    window->HandleEvent(k);
    // Events keep their order: the finger's release takes the second frame, the key comes with it.
    Draw(1);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Escape));
    Draw(1);
    EXPECT_EQ(clicks, 1) << "a tap of a finger presses the button";
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
    Draw(1);
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Escape)) << "the repeat is no second press";

    // F3 switches the frame-time overlay on, drawn over the top-left corner.
    k.key.repeat = 0;
    k.key.keysym.sym = SDLK_F3;
    window->HandleEvent(k);
    Draw(2);
    EXPECT_TRUE(window->renderer().statsOverlay());
    Rgb corner = At(4, kHeight - 4);
    EXPECT_LT(corner.r + corner.g + corner.b, 60) << "the overlay's dark back";
}

TEST_F(WindowInputTest, AMinimisedWindowPausesTheGameUntilItIsRestored) {
    Draw(1);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    window->HandleEvent(e);
    EXPECT_TRUE(world().applicationPaused());
    const double time = world().time().time;
    Draw(30);
    EXPECT_EQ(world().time().time, time) << "no game time passes while minimised";
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    window->HandleEvent(e);
    EXPECT_FALSE(world().applicationPaused());
    Draw(3);
    EXPECT_GT(world().time().time, time);
}

TEST_F(WindowInputTest, ClosingTheWindowEndsTheEventLoop) {
    EXPECT_TRUE(window->PumpEvents());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_TRUE(window->closeRequested());
}

TEST(WindowFit, DeviceScreenKeepsItsShapeInAnyWindow) {
    struct Case {
        int sw, sh, dw, dh;
        int x, y, w, h;
    };
    const Case cases[] = {
        {1080, 1920, 540, 960, 0, 0, 540, 960},     // the same shape, half the size
        {1080, 1920, 1000, 960, 230, 0, 540, 960},  // a wide window: bars left and right
        {1080, 1920, 540, 1200, 0, 120, 540, 960},  // a tall one: bars above and below
    };
    for (const Case& c : cases) {
        auto v = engine::platform::GlRenderer::FitScreen(c.sw, c.sh, c.dw, c.dh);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.width, c.w);
        EXPECT_EQ(v.height, c.h);
    }
    int w = 0, h = 0;
    engine::platform::FitWindowToDisplay(1080, 2400, 1920, 1050, w, h);
    EXPECT_EQ(h, 945);  // 90% of the usable height
    EXPECT_EQ(w, 425);
    engine::platform::FitWindowToDisplay(540, 960, 3840, 2100, w, h);
    EXPECT_EQ(w, 540) << "never larger than the device screen";
}

// A pointer on the drawable lands where the picture shows that point of the device screen, bars and
// all: a browser's canvas or a window of any shape maps it the same way.
TEST(WindowFit, DrawablePointsLandOnThePictureAsDrawn) {
    const engine::DeviceProfile saved = engine::DeviceProfile::Current();
    engine::DeviceProfile phone = saved;
    phone.screenWidth = 1080;
    phone.screenHeight = 2400;
    engine::DeviceProfile::SetCurrent(phone);
    struct Case {
        const char* what;
        int dw, dh;
        float x, y;    // drawable pixels from the top left
        float sx, sy;  // device screen pixels from the bottom left
    };
    // 800 x 600: the 9:20 picture is 270 x 600 with bars of 265 at each side.
    const Case cases[] = {
        {"the picture's top left", 800, 600, 265.f, 0.f, 0.f, 2400.f},
        {"its middle", 800, 600, 400.f, 300.f, 540.f, 1200.f},
        {"its bottom right", 800, 600, 535.f, 600.f, 1080.f, 0.f},
        {"the left bar", 800, 600, 100.f, 300.f, -165.f * 4.f, 1200.f},
        // 540 x 1600: 540 x 1200 with bars of 200 above and below.
        {"a tall drawable's top edge", 540, 1600, 270.f, 200.f, 540.f, 2400.f},
    };
    for (const Case& c : cases) {
        const engine::Vector2 p = engine::platform::GlRenderer::DrawableToScreen(c.x, c.y, c.dw, c.dh);
        EXPECT_NEAR(p.x, c.sx, 0.5f) << c.what;
        EXPECT_NEAR(p.y, c.sy, 0.5f) << c.what;
    }
    engine::DeviceProfile::SetCurrent(saved);
}

}  // namespace
