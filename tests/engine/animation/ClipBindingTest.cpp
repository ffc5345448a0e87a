/*
 * Plays small clips built in code through an Animator and checks the values that arrive in
 * transforms and components. Tracks find their targets by a path of child names below the
 * animator's object, where an empty path is that object itself. PlayClip wraps a clip in a
 * controller with a single state, jumps to a point in it and updates by zero seconds, so the pose
 * is written for exactly that point. Tests that play several clips destroy the animator and run a
 * frame before the next one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/AnimatedProperties.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// A figure "Root" with "Hips/Spine" and a UI child "Bar" carrying an image, a group and a sprite.
class ClipBindingTest : public testing_support::WorldFixture {
protected:
    // Plain pointers into the tree the constructor builds. They do not notice a Destroy, so a test
    // that destroys a target must not read it through them afterwards.
    GameObject* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Image* image = nullptr;
    CanvasGroup* group = nullptr;
    SpriteRenderer* sprite = nullptr;

    ClipBindingTest() {
        root = GameObject::Create("Root");
        hips = GameObject::Create("Hips", root->transform)->transform;
        spine = GameObject::Create("Spine", hips)->transform;
        GameObject* bar = GameObject::Create("Bar", root->transform);
        image = bar->AddComponent<Image>();
        group = bar->AddComponent<CanvasGroup>();
        sprite = bar->AddComponent<SpriteRenderer>();
    }

    // Plays the clip from a fraction of its length: 0.5 in a clip of 2 seconds is the pose at 1
    // second.
    Animator* PlayClip(ClipPtr clip, float normalizedTime) {
        auto c = std::make_shared<AnimatorController>("c");
        c->AddState(0, "S", std::move(clip), 0.f);
        // Every call adds another Animator to the root, so a caller that loops has to remove the
        // one it got before calling again.
        auto* a = root->AddComponent<Animator>();
        a->SetController(c);
        a->Play("S", 0, normalizedTime);
        // A step of zero applies the pose without moving time on, which keeps the expected values
        // exact.
        a->Update(0.f);
        return a;
    }
};

TEST_F(ClipBindingTest, TransformTracksOnChildPathsInterpolate) {
    auto clip = std::make_shared<AnimationClip>("pose", 2.f);
    clip->PositionTrack("Hips").AddKey(0.f, {0.f, 1.f, 0.f});
    clip->PositionTrack("Hips").AddKey(2.f, {4.f, 1.f, 0.f});
    clip->RotationTrackAt("Hips/Spine").AddKey(0.f, Quaternion::identity());
    clip->RotationTrackAt("Hips/Spine").AddKey(2.f, Quaternion::AngleAxis(90.f, Vector3::up()));
    clip->ScaleTrack("").AddKey(0.f, {1.f, 1.f, 1.f});
    clip->ScaleTrack("").AddKey(1.f, {3.f, 3.f, 3.f});
    // Half of 2 seconds is 1 second. The hips are halfway from 0 to 4, so x is 2; the spine is
    // halfway to 90 degrees, so 45; the root's scale has arrived at its last key, 3.
    Animator* a = PlayClip(clip, 0.5f);
    EXPECT_NEAR(hips->localPosition().x, 2.f, 1e-5f);
    EXPECT_NEAR(hips->localPosition().y, 1.f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(spine->localRotation(), Quaternion::AngleAxis(45.f, Vector3::up())), 0.f,
                0.05f);
    EXPECT_NEAR(root->transform->localScale().x, 3.f, 1e-5f);  // past the last key: held
    // Jumping backwards finds the keys again.
    a->Play("S", 0, 0.125f);
    // 0.125 of 2 seconds is 0.25 seconds, so x is 4 * 0.25 / 2 = 0.5 and the scale is 1 + 2 * 0.25
    // = 1.5.
    a->Update(0.f);
    EXPECT_NEAR(hips->localPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(root->transform->localScale().x, 1.5f, 1e-5f);
}

TEST_F(ClipBindingTest, RotationKeysSlerpTheShortWayLikeQuaternionSlerp) {
    struct Case {
        const char* name;
        Quaternion a, b;
        float f;
    };
    const Quaternion q170 = Quaternion::AngleAxis(170.f, Vector3{1.f, 1.f, 0.f});
    // The cases cover the ends of the formula: a step so small that dividing by its sine loses
    // precision, and one near a half turn. The last key is negated in all four parts, which is the
    // same rotation, so the blend must flip its sign or it would go the long way round.
    const Case cases[] = {
        {"tiny step", Quaternion::identity(), Quaternion::AngleAxis(0.01f, Vector3::up()), 0.3f},
        {"right angle", Quaternion::identity(), Quaternion::AngleAxis(90.f, Vector3::up()), 0.7f},
        {"near half turn", Quaternion::AngleAxis(-20.f, Vector3::forward()), q170, 0.4f},
        {"key in the other hemisphere", Quaternion::AngleAxis(30.f, Vector3::right()),
         Quaternion{-q170.x, -q170.y, -q170.z, -q170.w}, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = std::make_shared<AnimationClip>("r", 1.f);
        clip->RotationTrackAt("Hips").AddKey(0.f, c.a);
        clip->RotationTrackAt("Hips").AddKey(1.f, c.b);
        auto* a = PlayClip(clip, c.f);
        EXPECT_LT(Quaternion::Angle(hips->localRotation(), Quaternion::Slerp(c.a, c.b, c.f)), 0.01f);
        Destroy(a);
        // A destroy takes effect at the end of the frame. Without this frame the old animator
        // would still be on the root when the next case adds its own, and both would write the
        // hips.
        RunFrames(1);
    }
}

TEST_F(ClipBindingTest, RotationKeysAddedInAnyOrderOrReplacedSlerpBetweenTheirNeighbours) {
    const Quaternion k0 = Quaternion::identity();
    const Quaternion k1 = Quaternion::AngleAxis(80.f, Vector3::up());
    const Quaternion k2 = Quaternion::AngleAxis(100.f, Vector3::right());
    const Quaternion replaced = Quaternion::AngleAxis(-60.f, Vector3::forward());
    auto clip = std::make_shared<AnimationClip>("r", 3.f);
    Curve<Quaternion>& curve = clip->RotationTrackAt("Hips");
    // Keys go in at 0, 2, 1 and 3 seconds, then 2 again. Inserting or replacing a key changes the
    // segments on both sides of it, so the angles stored for them have to follow.
    curve.AddKey(0.f, k0);
    curve.AddKey(2.f, k2);        // appended
    curve.AddKey(1.f, k1);        // between two keys
    curve.AddKey(3.f, k0);        // appended again
    curve.AddKey(2.f, replaced);  // a key's value replaced
    // Four distinct times give three segments; replacing the key at 2 seconds adds none.
    ASSERT_EQ(curve.segmentAngles.size(), 3u);
    struct Case {
        float normalized;
        Quaternion expected;
    };
    // One sample in each segment, at 0.5, 1.25 and 2.5 seconds. The last two border on the
    // replaced key, so an angle kept from its old value would show there.
    const Case cases[] = {
        {0.5f / 3.f, Quaternion::Slerp(k0, k1, 0.5f)},
        {1.25f / 3.f, Quaternion::Slerp(k1, replaced, 0.25f)},
        {2.5f / 3.f, Quaternion::Slerp(replaced, k0, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normalized * 3.f);
        auto* a = PlayClip(clip, c.normalized);
        EXPECT_LT(Quaternion::Angle(hips->localRotation(), c.expected), 0.01f);
        Destroy(a);
        RunFrames(1);
    }
}

TEST_F(ClipBindingTest, PropertyTracksDriveComponentValues) {
    auto clip = std::make_shared<AnimationClip>("fade", 1.f);
    clip->FloatTrackAt("Bar", AnimProp::ImageFillAmount).AddKey(0.f, 1.f);
    clip->FloatTrackAt("Bar", AnimProp::ImageFillAmount).AddKey(1.f, 0.f);
    clip->FloatTrackAt("Bar", AnimProp::CanvasGroupAlpha).AddKey(0.f, 0.f);
    clip->FloatTrackAt("Bar", AnimProp::CanvasGroupAlpha).AddKey(1.f, 1.f);
    // A track with a single key has nothing to blend with and gives 0.2 at any time.
    clip->FloatTrackAt("Bar", AnimProp::GraphicColorA).AddKey(0.f, 0.2f);
    auto& red = clip->FloatTrackAt("Bar", AnimProp::SpriteColorR);
    red.interpolation = KeyInterpolation::Constant;
    red.AddKey(0.f, 0.f);
    red.AddKey(0.5f, 1.f);
    // Drives one axis only; the x scale must stay at 1, so writing y may not overwrite the whole
    // vector.
    clip->FloatTrackAt("Hips", AnimProp::LocalScaleY).AddKey(0.f, 2.f);
    // A quarter into the clip the fill has dropped from 1 to 0.75 and the group's alpha has risen
    // from 0 to 0.25. The red key at 0.5 is not reached yet.
    PlayClip(clip, 0.25f);
    EXPECT_NEAR(image->fillAmount(), 0.75f, 1e-5f);
    EXPECT_NEAR(group->alpha, 0.25f, 1e-5f);
    EXPECT_NEAR(image->color.a, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(sprite->color.r, 0.f);  // constant keys step, they do not ramp
    EXPECT_FLOAT_EQ(hips->localScale().y, 2.f);
    EXPECT_FLOAT_EQ(hips->localScale().x, 1.f);
}

TEST_F(ClipBindingTest, PropertiesAreKnownByTheirFileNames) {
    EXPECT_EQ(AnimatedProperties::Find("CanvasGroup.alpha"), AnimProp::CanvasGroupAlpha);
    EXPECT_EQ(AnimatedProperties::Find("Image.fillAmount"), AnimProp::ImageFillAmount);
    EXPECT_EQ(AnimatedProperties::Find("nothing"), -1);
    // A property without its accessor functions cannot be driven, so registering it is refused
    // with the same -1 that an unknown name gives.
    EXPECT_EQ(AnimatedProperties::Register({"Broken", nullptr, nullptr, nullptr}), -1);
}

TEST_F(ClipBindingTest, DestroyedOrMissingTargetsAreSkipped) {
    auto clip = std::make_shared<AnimationClip>("pose", 1.f);
    clip->PositionTrack("Hips/Spine").AddKey(0.f, {0.f, 0.f, 0.f});
    clip->PositionTrack("Hips/Spine").AddKey(1.f, {1.f, 0.f, 0.f});
    clip->PositionTrack("Hips").AddKey(0.f, {0.f, 0.f, 0.f});
    clip->PositionTrack("Hips").AddKey(1.f, {2.f, 0.f, 0.f});
    clip->FloatTrackAt("Bar", AnimProp::ImageFillAmount).AddKey(0.f, 0.5f);
    clip->PositionTrack("NotThere").AddKey(0.f, {1.f, 1.f, 1.f});
    // Played once while the targets are alive, so the animator has already used them when they are
    // destroyed. The path "NotThere" has no object from the start and must not disturb the other
    // tracks.
    Animator* a = PlayClip(clip, 0.5f);
    // A Ref turns false once its object is gone, so it can be asked after the destroy where the
    // plain pointer cannot.
    Ref<Transform> spineRef = spine;
    Destroy(spine->gameObject);
    Destroy(image);
    RunFrames(1);  // the destroys take effect at the end of the frame
    ASSERT_FALSE(spineRef);
    a->Play("S", 0, 1.f);
    a->Update(0.f);
    // The surviving track must still be applied: at the end of the clip the hips are at their last
    // key, 2.
    EXPECT_NEAR(hips->localPosition().x, 2.f, 1e-5f);
}

}  // namespace
