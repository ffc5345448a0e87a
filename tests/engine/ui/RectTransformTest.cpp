/*
 * Checks how anchors, pivot, position and size turn into rectangles on the screen, and how screen
 * points turn back into local ones. The fixture's screen is 1080 x 1920 with y pointing up; tests
 * either use the canvas at one pixel per unit or add a scaler that makes it two. Fields and
 * transform are two views of one placement, brought into step by a layout pass, so several tests
 * run a frame or force an update before they read. The canvas scaler's formula is tested apart,
 * from plain numbers.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::CanvasScaler;
using engine::Rect;
using engine::RectTransform;
using engine::RectTransformUtility;
using engine::Vector2;

void ExpectRect(const Rect& r, const Rect& want) {
    EXPECT_NEAR(r.x, want.x, 1e-3f);
    EXPECT_NEAR(r.y, want.y, 1e-3f);
    EXPECT_NEAR(r.width, want.width, 1e-3f);
    EXPECT_NEAR(r.height, want.height, 1e-3f);
}

class RectTransformTest : public testing_support::UiFixture {
protected:
    // Reference 540 x 960 on the 1080 x 1920 screen: every canvas unit is two pixels.
    void ScaleCanvasByTwo() {
        // Both ratios, 1080 / 540 and 1920 / 960, are 2, so the factor does not depend on how
        // width and height are weighed.
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {540, 960};
    }
    RectTransform* MakeRect(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos, Vector2 size,
                            engine::Transform* parent = nullptr) {
        // Without a parent the rectangle hangs directly under the canvas, so its anchors are
        // fractions of the whole screen.
        auto* go =
            engine::GameObject::CreateWith<RectTransform>("r", parent ? parent : canvasObject->transform);
        auto* rt = RectOf(go);
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
};

TEST_F(RectTransformTest, ScreenRectsFromAnchorsAndPivotsUnderAScaledCanvas) {
    ScaleCanvasByTwo();
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect screen;
    };
    // The canvas is 540 x 960 units here. In the first case the centre is (270, 480), so a 100 x
    // 50 box starts at (220, 455), which is (440, 910) in pixels. With stretched anchors the size
    // is added to the anchored span: the bottom strip is 540 - 40 = 500 units, or 1000 pixels,
    // wide.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {440, 910, 200, 100}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {860, 1780, 200, 100}},
        {"bottom strip stretched", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {-40, 60}, {40, 10, 1000, 120}},
        {"full screen with top inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, -22}, {0, -44}, {0, 0, 1080, 1832}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = MakeRect(c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        ExpectRect(rt->worldRect(), c.screen);
        // The transform follows the fields: its world position is the pivot on the screen.
        engine::Vector3 p = rt->position();
        EXPECT_NEAR(p.x, c.screen.x + c.screen.width * c.pivot.x, 1e-3f);
        EXPECT_NEAR(p.y, c.screen.y + c.screen.height * c.pivot.y, 1e-3f);
    }
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
}

TEST_F(RectTransformTest, ScreenPointToLocalPointRoundTrips) {
    ScaleCanvasByTwo();
    RectTransform* panel = MakeRect({0, 1}, {0, 1}, {0, 1}, {30, -40}, {200, 300});
    // Anchored to the panel's bottom right corner, with an off-centre pivot and its own scale of
    // 1.5, so the round trip has to undo parent offset, pivot and both scales.
    RectTransform* child = MakeRect({1, 0}, {1, 0}, {.25f, .75f}, {-20, 10}, {80, 40}, panel);
    child->SetLocalScale({1.5f, 1.5f, 1.f});
    // Transform reads see the fields once the frame's layout pass ran.
    RunFrames(1);
    // Local points are measured from the pivot. For this 80 x 40 child (-20, 10) is the top left
    // corner and (60, -30) the bottom right one.
    const Vector2 locals[] = {{0, 0}, {-20, 10}, {60, -30}, {-5.5f, 7.25f}};
    for (Vector2 local : locals) {
        SCOPED_TRACE(testing::Message() << local.x << "," << local.y);
        engine::Vector3 screen = child->TransformPoint(local);
        Vector2 back;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(child, screen, nullptr, back));
        EXPECT_NEAR(back.x, local.x, 1e-3f);
        EXPECT_NEAR(back.y, local.y, 1e-3f);
    }
    // The panel's pivot is 30 units right of and 40 below the top-left corner: (60, 1840) pixels.
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {60, 1840}, nullptr, local);
    EXPECT_NEAR(local.x, 0.f, 1e-3f);
    EXPECT_NEAR(local.y, 0.f, 1e-3f);
    // In pixels the panel covers x 60 to 460 and y 1240 to 1840, so (70, 1830) is just inside and
    // (50, 1830) is 10 pixels left of it.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(panel, {70, 1830}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(panel, {50, 1830}));
    // A null rectangle is answered with false.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, nullptr, local));
}

TEST_F(RectTransformTest, FieldChangesAndTransformMovesStayInStep) {
    RectTransform* rt = MakeRect({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 100});
    // No scaler is added in this test, so units are pixels: the screen centre (540, 960) plus (10,
    // 20).
    EXPECT_EQ(engine::Vector2(rt->worldRect().center()), (Vector2{550, 980}));
    // A move through the transform (as a tween of the world position does) becomes the anchored
    // position, and the layout keeps it.
    rt->SetPosition({100, 200, 0});
    RunFrames(1);
    // The anchors sit at the screen centre, so the new position gives 100 - 540 = -440 and 200 -
    // 960 = -760.
    EXPECT_NEAR(rt->anchoredPosition.x, -440.f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.y, -760.f, 1e-3f);
    // A field write moves the transform by the next phase of the frame.
    rt->anchoredPosition.y = 0.f;
    // Runs the layout at once, without a frame, so the write to the field above reaches the
    // transform before it is read.
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->position().y, 960.f, 1e-3f);
    // The screen changing size moves what is anchored to its edges.
    RectTransform* corner = MakeRect({1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
    auto profile = *engine::DeviceProfile::Named("iphone-x");
    engine::DeviceProfile::SetCurrent(profile);
    RunFrames(1);
    // The new screen is 1125 x 2436, and a 10 x 10 box held by its top right corner therefore
    // starts at (1115, 2426).
    ExpectRect(corner->worldRect(), {1115, 2426, 10, 10});
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndOffsets) {
    RectTransform* bar = MakeRect({0, 0}, {1, 0}, {.5f, .5f}, {0, 0}, {0, 50});
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 600.f);
    // The bar is stretched over 1080 units, and its size delta is the difference from that span:
    // 600 - 1080 = -480. Vertically both anchors coincide, so there the delta is the height
    // itself.
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, -480.f);
    EXPECT_FLOAT_EQ(bar->rect().width, 600.f);
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80.f);
    EXPECT_FLOAT_EQ(bar->rect().height, 80.f);
    // Lowering the top edge keeps the bottom edge in place.
    RectTransform* panel = MakeRect({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // The top edge drops from 1920 to 1876. Position and size have to change together here,
    // because the pivot is in the middle.
    panel->SetOffsetMax(panel->offsetMax() - Vector2{0, 44});
    ExpectRect(panel->worldRect(), {0, 0, 1080, 1876});
}

TEST(CanvasScalerTest, ScaleFactorFromScreenSize) {
    engine::World world;  // every object lives in a world
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match;
        Vector2 screen;
        float want;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // The reference is 720 x 1280. For a 1440 x 640 screen the ratios are 2 and 0.5: their
    // logarithms cancel out at match 0.5 and give 1, where a plain average would give 1.25. Expand
    // takes the smaller ratio and Shrink the larger.
    const Case cases[] = {
        {M::MatchWidthOrHeight, 0.f, {1080, 1920}, 1.5f},  // width 1080 / 720
        {M::MatchWidthOrHeight, 1.f, {1080, 1920}, 1.5f},
        {M::MatchWidthOrHeight, 0.f, {1125, 2436}, 1.5625f},
        {M::MatchWidthOrHeight, 1.f, {1125, 2436}, 1.9031250f},
        {M::MatchWidthOrHeight, .5f, {1440, 640}, 1.f},  // 2 x wide, 1 / 2 high: blend in log space
        {M::Expand, 0.f, {1440, 640}, .5f},
        {M::Shrink, 0.f, {1440, 640}, 2.f},
    };
    for (const Case& c : cases) {
        CanvasScaler s;
        s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s.referenceResolution = {720, 1280};
        s.screenMatchMode = c.mode;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.want, 1e-4f);
    }
    CanvasScaler bad;
    bad.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // A reference size of zero would mean dividing by zero, so the factor falls back to 1.
    bad.referenceResolution = {0, 0};
    EXPECT_FLOAT_EQ(bad.ComputeScaleFactor({1080, 1920}), 1.f);
}

}  // namespace
