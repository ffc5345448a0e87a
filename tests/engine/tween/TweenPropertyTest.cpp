/*
 * Runs the tween shortcuts against real components and checks the values they write. Each table
 * entry supplies one function that sets a start value and makes the tween, and one that reads the
 * field back as a list of floats, so a single test body serves transforms, UI graphics, groups and
 * sprites. The body builds the object, starts the tween, then compares the field at half time and
 * at the end. A separate test covers the refusal of tween kinds that were not registered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTweens.h"
#include "engine/tween/TweenProperty.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

using Values = std::vector<float>;

// Flattening vectors and colours to the same list type lets one loop compare them component by
// component.
Values Of(Vector3 v) {
    return {v.x, v.y, v.z};
}
Values Of(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Every shortcut, whichever layer registered its kind, drives its own field and nothing else: a
// linear 1 s tween stands halfway between the start value (read when it starts) and the end after
// 0.5 s, and on the end after 1 s. The object sits under a moved parent so that world and local
// values differ.
struct FieldCase {
    // Also becomes the suffix of the generated test name, so it must be unique in the suite and
    // use characters that GoogleTest accepts there.
    const char* name;
    // Gives the object its start value and starts the tween.
    std::function<Tween(GameObject*)> start;
    // The whole field, so that a fade that touched the colour channels would show.
    std::function<Values(GameObject*)> read;
    // Both lists need as many entries as read returns. The from list repeats by hand what start
    // assigns, so the two have to be changed together.
    Values from, to;
};

// GoogleTest finds this overload through the argument's type; without it a failing case would be
// described by the raw bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenFieldTest : public testing_support::WorldFixture, public testing::WithParamInterface<FieldCase> {};

TEST_P(TweenFieldTest, ShortcutDrivesItsFieldFromItsStartToItsEnd) {
    const FieldCase& c = GetParam();
    GameObject* parent = GameObject::Create("parent");
    // With this offset and scale, world (12, 2, 0) is local (1, 1, 0): (12 - 10) / 2 = 1 and 2 / 2
    // = 1. A shortcut that mixed up the two spaces would miss its expected values.
    parent->transform->SetLocalPosition({10.f, 0.f, 0.f});
    parent->transform->SetLocalScale({2.f, 2.f, 2.f});
    // The item gets a RectTransform in every case, which the AnchorPos entry relies on when it
    // casts the transform.
    GameObject* go = GameObject::CreateWith<RectTransform>("item", parent->transform);
    // Linear replaces the default OutQuad, which would already stand at 0.75 of the way at half
    // time and not at the average of the two ends.
    c.start(go).SetEase(Ease::Linear);

    // Thirty frames at 60 fps are 0.5 s, half of the 1 s that each entry passes as its duration.
    RunFrames(30);
    const Values mid = c.read(go);
    // A fatal check, because the loops below index from and to by the size of what was read.
    ASSERT_EQ(mid.size(), c.from.size());
    // For Move the midpoint is (14, 0, 2). The index is streamed so that a failure names the
    // component that is off.
    for (size_t i = 0; i < mid.size(); ++i) EXPECT_NEAR(mid[i], (c.from[i] + c.to[i]) / 2.f, 1e-4f) << i;
    RunFrames(30);
    const Values end = c.read(go);
    for (size_t i = 0; i < end.size(); ++i) EXPECT_NEAR(end[i], c.to[i], 1e-5f) << i;
}

// All four channels differ between the two colours, so a colour tween that skipped one, alpha
// included, would fail at the midpoint or the end.
const Color kTeal{0.2f, 0.4f, 0.6f, 1.f};
const Color kPink{1.f, 0.6f, 0.8f, 0.5f};

INSTANTIATE_TEST_SUITE_P(
    Tween, TweenFieldTest,
    testing::Values(FieldCase{"Move",
                              [](GameObject* go) {
                                  // Set through the world setter, so that the start value has to
                                  // pass through the moved and scaled parent as well.
                                  go->transform->SetPosition({12.f, 2.f, 0.f});
                                  return TweenMove(go->transform, {16.f, -2.f, 4.f}, 1.f);
                              },
                              [](GameObject* go) { return Of(go->transform->position()); },
                              {12.f, 2.f, 0.f},
                              {16.f, -2.f, 4.f}},
                    FieldCase{"LocalMove",
                              [](GameObject* go) {
                                  // Under this parent these are the same places as in the Move
                                  // entry, written in local space: the end (3, -1, 2) is world
                                  // (16, -2, 4).
                                  go->transform->SetLocalPosition({1.f, 1.f, 0.f});
                                  return TweenLocalMove(go->transform, {3.f, -1.f, 2.f}, 1.f);
                              },
                              [](GameObject* go) { return Of(go->transform->localPosition()); },
                              {1.f, 1.f, 0.f},
                              {3.f, -1.f, 2.f}},
                    FieldCase{"Scale",
                              [](GameObject* go) {
                                  // One axis grows, one stays and one shrinks, so a uniform scale
                                  // cannot pass; the midpoint is (2, 2, 2). The parent's factor of
                                  // 2 must not appear in it.
                                  go->transform->SetLocalScale({1.f, 2.f, 3.f});
                                  return TweenScale(go->transform, {3.f, 2.f, 1.f}, 1.f);
                              },
                              [](GameObject* go) { return Of(go->transform->localScale()); },
                              {1.f, 2.f, 3.f},
                              {3.f, 2.f, 1.f}},
                    FieldCase{"AnchorPos",
                              [](GameObject* go) {
                                  // The cast is unchecked and holds because the test body created
                                  // the item with a RectTransform.
                                  auto* rect = static_cast<RectTransform*>(go->transform);
                                  rect->anchoredPosition = {-20.f, 10.f};
                                  return TweenAnchorPos(rect, {40.f, 30.f}, 1.f);
                              },
                              [](GameObject* go) {
                                  const Vector2 p =
                                      static_cast<RectTransform*>(go->transform)->anchoredPosition;
                                  return Values{p.x, p.y};
                              },
                              {-20.f, 10.f},
                              {40.f, 30.f}},
                    FieldCase{"GraphicFade",
                              [](GameObject* go) {
                                  // The component has to be added here, since the reader
                                  // dereferences GetComponent without a null check.
                                  auto* image = go->AddComponent<Image>();
                                  image->color = kTeal;
                                  // Only alpha may move, from 1 to 0; the end list repeats the
                                  // three colour channels of kTeal so that a change in them is
                                  // caught.
                                  return TweenFade(image, 0.f, 1.f);
                              },
                              [](GameObject* go) { return Of(go->GetComponent<Image>()->color); },
                              Of(kTeal),
                              {0.2f, 0.4f, 0.6f, 0.f}},
                    FieldCase{"GraphicColor",
                              [](GameObject* go) {
                                  auto* image = go->AddComponent<Image>();
                                  image->color = kTeal;
                                  return TweenColor(image, kPink, 1.f);
                              },
                              [](GameObject* go) { return Of(go->GetComponent<Image>()->color); }, Of(kTeal),
                              Of(kPink)},
                    FieldCase{"GroupFade",
                              [](GameObject* go) {
                                  auto* group = go->AddComponent<CanvasGroup>();
                                  group->alpha = 0.8f;
                                  // The same name as the graphic and sprite fades; the pointer
                                  // type picks the overload, and here a single float is driven.
                                  return TweenFade(group, 0.2f, 1.f);
                              },
                              [](GameObject* go) { return Values{go->GetComponent<CanvasGroup>()->alpha}; },
                              {0.8f},
                              {0.2f}},
                    FieldCase{"FillAmount",
                              [](GameObject* go) {
                                  auto* image = go->AddComponent<Image>();
                                  image->SetFillAmount(0.9f);
                                  // Both ends lie inside 0 to 1, so clamping of the fill amount
                                  // does not affect this entry; the midpoint is 0.5.
                                  return TweenFillAmount(image, 0.1f, 1.f);
                              },
                              [](GameObject* go) { return Values{go->GetComponent<Image>()->fillAmount()}; },
                              {0.9f},
                              {0.1f}},
                    FieldCase{"SpriteFade",
                              [](GameObject* go) {
                                  auto* sprite = go->AddComponent<SpriteRenderer>();
                                  sprite->color = kTeal;
                                  return TweenFade(sprite, 0.f, 1.f);
                              },
                              [](GameObject* go) { return Of(go->GetComponent<SpriteRenderer>()->color); },
                              Of(kTeal),
                              {0.2f, 0.4f, 0.6f, 0.f}},
                    FieldCase{"SpriteColor",
                              [](GameObject* go) {
                                  auto* sprite = go->AddComponent<SpriteRenderer>();
                                  sprite->color = kTeal;
                                  return TweenColor(sprite, kPink, 1.f);
                              },
                              [](GameObject* go) { return Of(go->GetComponent<SpriteRenderer>()->color); },
                              Of(kTeal), Of(kPink)}),
    [](const auto& info) { return std::string(info.param.name); });

using TweenPropertyTest = testing_support::WorldFixture;

// A kind is a number that only the layer that registered it hands out; any other number is a fault
// in the caller, which must neither write anything nor leave a tween behind.
TEST_F(TweenPropertyTest, ATweenOfAKindNobodyRegisteredIsRefused) {
    // The numbers tried are None, the last one below kCapacity, and 255.
    Transform* t = GameObject::Create("t")->transform;
    for (TweenKind kind :
         {TweenKind::None, static_cast<TweenKind>(TweenKinds::kCapacity - 1), static_cast<TweenKind>(255)}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // In a debug build the statement runs in a child process that must die with this message,
        // so the parent's world stays untouched. With NDEBUG it runs in place, and the inactive
        // handle and the log line are checked instead.
        EXPECT_DEBUG_DEATH(
            {
                Tween tween = MakeTween("TweenTest", kind, t, {{1.f, 1.f, 1.f, 1.f}}, 0.5f);
                EXPECT_FALSE(tween.IsActive());
            },
            "unregistered kind");
#ifdef NDEBUG
        EXPECT_TRUE(log().Contains("is not registered", LogLevel::Error));
#endif
    }
    // One second outlasts the 0.5 s that was asked for, so a tween that had slipped in would have
    // moved the transform by now.
    RunFrames(60);
    EXPECT_EQ(t->position(), Vector3::zero());
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 0);
}

}  // namespace
