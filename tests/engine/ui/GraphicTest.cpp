/*
 * Checks how an image arrives at its drawn colour and how fades of that colour advance. The drawn
 * colour is the product of the image's own colour, a separate renderer tint and the alpha of the
 * canvas groups that apply; cross fades and button states change just the tint. Fade tests stop
 * game time and step frames, so they can tell a fade on the game clock from one on real time. The
 * clamp on the fill amount is tested apart from any canvas.
 */
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Color;
using engine::Image;

void ExpectColor(Color c, Color want, float eps = 1e-4f) {
    EXPECT_NEAR(c.r, want.r, eps);
    EXPECT_NEAR(c.g, want.g, eps);
    EXPECT_NEAR(c.b, want.b, eps);
    EXPECT_NEAR(c.a, want.a, eps);
}

TEST(ImageTest, FillAmountNeverLeavesZeroToOne) {
    engine::World world;  // every object lives in a world
    struct Case {
        float in, want;
    };
    // Infinities clamp to the nearer end, while NaN must become 0. NaN needs its own handling,
    // since every ordered comparison with it is false and a plain clamp could let it through.
    const Case cases[] = {{0.5f, 0.5f},
                          {-0.25f, 0.f},
                          {1.75f, 1.f},
                          {std::numeric_limits<float>::infinity(), 1.f},
                          {-std::numeric_limits<float>::infinity(), 0.f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (const Case& c : cases) {
        Image img;
        img.SetFillAmount(c.in);
        EXPECT_EQ(img.fillAmount(), c.want) << c.in;
    }
}

class GraphicTest : public testing_support::UiFixture {};

TEST_F(GraphicTest, CrossFadeRunsOnTheClockItWasAskedFor) {
    auto* img = MakeImage("img", {0, 0}, {10, 10})->GetComponent<Image>();
    engine::Time::SetTimeScale(0.f);
    // On game time a paused game holds the fade; on real time it runs to the end.
    img->CrossFadeColor(Color::black(), 0.1f, false, true);
    RunFrames(10);
    ExpectColor(img->rendererColor(), Color::white());
    // The first fade is still held at white by the stopped clock; this call replaces it with one
    // that runs on real time.
    img->CrossFadeColor(Color::black(), 0.1f, true, true);
    // Three frames must land inside the 0.1 second fade, and the four after them must carry it
    // past the end. A change to the fixture's frame length would upset these counts.
    RunFrames(3);
    EXPECT_GT(img->rendererColor().r, 0.f);
    EXPECT_LT(img->rendererColor().r, 1.f);
    RunFrames(4);
    ExpectColor(img->rendererColor(), Color::black());
    EXPECT_FALSE(img->isFading());
    // Without alpha the alpha stays; the drawn colour multiplies colour, tint and group alpha.
    img->CrossFadeColor(Color{1, 1, 1, 0}, 0.f, true, false);
    // A duration of 0 takes effect within the call, so no frame is run before this check.
    EXPECT_FLOAT_EQ(img->rendererColor().a, 1.f);
    img->SetRendererColor(Color::white());
    img->color = Color{1, 0.5f, 1, 0.5f};
    img->gameObject->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    // Alpha is 0.5 from the colour, 1 from the tint and 0.5 from the group, which makes 0.25;
    // green keeps the colour's 0.5.
    ExpectColor(img->drawColor(), Color{1, 0.5f, 1, 0.25f});
    engine::Time::SetTimeScale(1.f);
}

TEST_F(GraphicTest, GroupsApplyWhileEnabledOnAnActiveObjectWhateverOtherGroupsComeAndGo) {
    auto* a = MakeImage("a", {0, 0}, {10, 10})->GetComponent<Image>();
    auto* b = MakeImage("b", {20, 0}, {10, 10})->GetComponent<Image>();
    auto* groupA = a->gameObject->AddComponent<engine::CanvasGroup>();
    auto* groupB = b->gameObject->AddComponent<engine::CanvasGroup>();
    groupA->alpha = groupB->alpha = 0.5f;
    groupB->interactable = false;
    engine::Destroy(groupA);
    RunFrames(1);
    EXPECT_FLOAT_EQ(a->drawColor().a, 1.f);
    EXPECT_FLOAT_EQ(b->drawColor().a, 0.5f) << "one group gone, the other still counts";
    EXPECT_FALSE(engine::CanvasGroup::InteractableFor(b->transform));
    groupB->SetEnabled(false);
    // Switching a group off shows in the next read, without a frame in between.
    EXPECT_FLOAT_EQ(b->drawColor().a, 1.f);
    EXPECT_TRUE(engine::CanvasGroup::InteractableFor(b->transform));
    b->gameObject->SetActive(false);
    // The group is enabled while its object is hidden, so it must start to count when the object
    // is shown again.
    groupB->SetEnabled(true);
    b->gameObject->SetActive(true);
    EXPECT_FLOAT_EQ(b->drawColor().a, 0.5f) << "enabled again on an object shown again";
    EXPECT_FALSE(engine::CanvasGroup::InteractableFor(b->transform));
}

TEST_F(GraphicTest, ButtonTintFadesWhilePaused) {
    engine::GameObject* go = MakeImage("btn", {0, 0}, {200, 100});
    auto* button = go->AddComponent<engine::Button>();
    auto* img = go->GetComponent<Image>();
    // The button was not given a graphic; it takes the image on its own object.
    EXPECT_EQ(button->targetGraphic.get(), img);
    button->colors.pressedColor = Color{0.5f, 0.5f, 0.5f, 1};
    button->colors.fadeDuration = 0.1f;
    engine::Time::SetTimeScale(0.f);
    pointer.Press(Screen({0, 0}));
    // One frame starts the tint fade without finishing it, and the next seven take it to the end
    // although game time stands still.
    RunFrames(1);
    EXPECT_TRUE(img->isFading());
    RunFrames(7);
    ExpectColor(img->rendererColor(), button->colors.pressedColor);
    pointer.Release();
    RunFrames(8);
    ExpectColor(img->rendererColor(), button->colors.normalColor);
    // Non-interactable shows the disabled colour; the image's own colour is never touched.
    button->interactable = false;
    RunFrames(8);
    ExpectColor(img->rendererColor(), button->colors.disabledColor);
    ExpectColor(img->color, Color::white());
    engine::Time::SetTimeScale(1.f);
}

}  // namespace
