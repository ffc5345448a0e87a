/*
 * Checks helpers that extend engine types: rectangle and vector maths, button tinting, explosion
 * impulses, animation event relaying and particle control. The maths tests call plain functions
 * with no scene, while the others build small object trees inside a world fixture and step frames
 * or seconds where an effect needs time to show. Expected values are picked so that a wrong rule
 * gives a different number, such as touching edges or a body exactly at the blast point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/AnimationEvent.h"
#include "foundation/EngineExtension.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

// A rectangle is position then size, so {0,0,10,10} and {5,5,10,10} share {5,5,5,5}. Edges that
// only touch, as at x = 10, do not count as an overlap.
TEST(EngineExtension, IntersectsGivesTheOverlapOrNothing) {
    struct Case {
        Rect a, b;
        bool hit;
        Rect area;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 4}, true, {2, 3, 4, 4}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {}},
        {{0, 0, 10, 10}, {-5, -5, 3, 3}, false, {}},
    };
    for (const Case& c : cases) {
        // Starts non-zero so that the two misses prove the output is reset, not left as it was.
        Rect area{1, 1, 1, 1};
        EXPECT_EQ(EngineExtension::Intersects(c.a, c.b, area), c.hit);
        EXPECT_EQ(area, c.area);
    }
}

TEST(EngineExtension, RotateIsCounterClockwise) {
    Vector2 r = EngineExtension::Rotate({1.f, 0.f}, 90.f);
    // Compared with a tolerance because the cosine of 90 degrees does not come out as exactly 0 in
    // floating point.
    EXPECT_NEAR(r.x, 0.f, 1e-6f);
    EXPECT_NEAR(r.y, 1.f, 1e-6f);
}

class EngineExtensionWorld : public testing_support::WorldFixture {};

// The button's own image alpha of 0.4 is copied to the graphics on its children. The label has
// only a text, so the text takes it; the icon has both, so its image takes it and its text stays
// at 1.
TEST_F(EngineExtensionWorld, InteractableColorTakesTheButtonImageAlphaPreferringImagesOverTexts) {
    GameObject* b = GameObject::CreateWith<RectTransform>("button");
    auto* image = b->AddComponent<Image>();
    image->color.a = 0.4f;
    auto* button = b->AddComponent<Button>();
    GameObject* label = GameObject::CreateWith<RectTransform>("label", b->transform);
    auto* text = label->AddComponent<Text>();
    GameObject* icon = GameObject::CreateWith<RectTransform>("icon", b->transform);
    auto* iconImage = icon->AddComponent<Image>();
    auto* iconText = icon->AddComponent<Text>();
    EngineExtension::SetInteractableColor(button);
    EXPECT_FLOAT_EQ(text->color.a, 0.4f);
    EXPECT_FLOAT_EQ(iconImage->color.a, 0.4f);
    EXPECT_FLOAT_EQ(iconText->color.a, 1.f) << "an image on the same object wins";
}

TEST_F(EngineExtensionWorld, InteractableColorReadsTheTargetGraphicEvenOnAChild) {
    GameObject* b = GameObject::CreateWith<RectTransform>("button");
    auto* button = b->AddComponent<Button>();
    GameObject* bg = GameObject::CreateWith<RectTransform>("bg", b->transform);
    auto* bgImage = bg->AddComponent<Image>();
    bgImage->color.a = 0.3f;
    // The button object has no image of its own here, so 0.3 can only come from the target graphic
    // on the child.
    button->targetGraphic = bgImage;
    GameObject* label = GameObject::CreateWith<RectTransform>("label", b->transform);
    auto* text = label->AddComponent<Text>();
    EngineExtension::SetInteractableColor(button);
    EXPECT_FLOAT_EQ(text->color.a, 0.3f);
    // The source is itself among the children, and its alpha must come through unchanged, not be
    // scaled a second time.
    EXPECT_FLOAT_EQ(bgImage->color.a, 0.3f);
}

// The impulse falls linearly to nothing at one unit: 10 at distance 0.5 gives 10 * (1 - 0.5) = 5,
// and at distance 2 it gives 0 even though 99 is passed as the fourth argument. A body exactly at
// the point has no direction to be pushed in, so it must stay at 0 and not pick up NaN from
// normalising a zero vector.
TEST_F(EngineExtensionWorld, ExplosionForce1FallsOffWithinOneUnitAndLeavesABodyAtThePointAlone) {
    struct Case {
        Vector2 bodyAt;
        float expectX;
    };
    const Case cases[] = {{{0.5f, 0.f}, 5.f}, {{2.f, 0.f}, 0.f}, {{0.f, 0.f}, 0.f}};
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("shard");
        auto* body = go->AddComponent<Rigidbody2D>();
        // With gravity off, the explosion is the only thing that can change the velocity.
        body->gravityScale = 0.f;
        body->SetPosition(c.bodyAt);
        EngineExtension::AddExplosionForce1(body, 10.f, {0.f, 0.f}, 99.f, 0.f, ForceMode2D::Impulse);
        EXPECT_NEAR(body->velocity.x, c.expectX, 1e-4f);
        EXPECT_FALSE(std::isnan(body->velocity.x));
    }
}

// The clip names a method on the relay for each event, and the relay raises the matching event
// object with the int or the string from the clip.
TEST_F(EngineExtensionWorld, AnimationEventRelaysNamedClipEvents) {
    auto clip = std::make_shared<AnimationClip>("Pop", 0.5f);
    clip->AddEvent({0.25f, "OnAnimEvent", 7, 0.f, {}});
    // Placed exactly at the clip's end, where an event is easily lost if playback stops before the
    // last check.
    clip->AddEvent({0.5f, "OnAnimFinishedMsg", 0, 0.f, "done"});
    GameObject* go = GameObject::Create("fx");
    auto* anim = go->AddComponent<Animation>();
    anim->SetClip(clip);
    auto* relay = go->AddComponent<AnimationEvent>();
    // The event objects are optional pointers that have to be created before listeners can be
    // added.
    relay->onAnimEvent = std::make_unique<AnimationEvent::MsgId>();
    relay->onAnimFinishedMsg = std::make_unique<AnimationEvent::Msg>();
    int id = 0;
    std::string msg;
    relay->onAnimEvent->Add([&](int v) { id = v; });
    relay->onAnimFinishedMsg->Add([&](const std::string& s) { msg = s; });
    anim->Play();
    // Runs slightly past the 0.5 s clip so that both events are behind the playhead.
    RunSeconds(0.6);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(msg, "done");
    relay->onAnimEvent.reset();
    relay->OnAnimEvent(3);  // an event the layout never gave is simply not raised
}

// Playing and stopping are checked on a direct child, while scaling must reach particle systems at
// any depth and skip objects without one.
TEST_F(EngineExtensionWorld, ParticleShortcutsReachDirectChildrenAndScaleEveryCarrier) {
    GameObject* root = GameObject::Create("fx");
    auto make = [](const char* name, Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        // A looping system does not end by itself, so the later check that emission stopped can
        // only be satisfied by StopParticle.
        ps->loop = true;
        return ps;
    };
    ParticleSystem* child = make("child", root->transform);
    ParticleSystem* grandchild = make("grandchild", child->transform);
    grandchild->Stop();
    EngineExtension::PlayParticle(root->transform);
    EXPECT_TRUE(child->isPlaying());
    EngineExtension::StopParticle(root->transform);
    RunFrames(1);
    EXPECT_FALSE(child->isEmitting());
    EngineExtension::ScaleParticle(root->transform, 2.f);
    EXPECT_EQ(root->transform->localScale(), Vector3::one()) << "no particle system on the root";
    EXPECT_EQ(child->transform->localScale(), (Vector3{2.f, 2.f, 2.f}));
    // The grandchild gets the factor as its own local scale, besides whatever it inherits from its
    // parent.
    EXPECT_EQ(grandchild->transform->localScale(), (Vector3{2.f, 2.f, 2.f}));
}
