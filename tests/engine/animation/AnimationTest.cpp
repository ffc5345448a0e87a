/*
 * Plays one short scale clip through the Animation component and checks its pose, its clock and
 * how often its end event fires. The fixture builds the clip and counts the events, and each test
 * then moves world time forward with RunSeconds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationUtil.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// The coin counter's number: scale x from 1 to 2 over 0.5 s, once.
class LegacyAnimationTest : public testing_support::WorldFixture {
protected:
    Animation* anim = nullptr;
    int ends = 0;

    LegacyAnimationTest() {
        auto clip = std::make_shared<AnimationClip>("NumPop", 0.5f);
        clip->ScaleTrack("").AddKey(0.f, {1.f, 1.f, 1.f});
        clip->ScaleTrack("").AddKey(0.5f, {2.f, 1.f, 1.f});
        clip->AddEvent({0.5f, "Done", 0, 0.f, {}});
        GameObject* go = GameObject::Create("Num");
        anim = go->AddComponent<Animation>();
        // Turned off before the clip is set, so that nothing plays until a test asks for it.
        anim->playAutomatically = false;
        anim->SetClip(clip);
        anim->AddEventHandler("Done", [this](const AnimationEventInfo&) { ++ends; });
    }
    float scale() const { return anim->transform->localScale().x; }
};

TEST_F(LegacyAnimationTest, OnceClipPlaysToItsEndThenStopsAndRewinds) {
    ASSERT_TRUE(anim->Play("NumPop"));
    RunSeconds(0.25);
    EXPECT_TRUE(anim->IsPlaying("NumPop"));
    // Halfway through, a straight line from 1 to 2 gives about 1.5; the bound leaves room for
    // frame timing.
    EXPECT_GT(scale(), 1.4f);
    RunSeconds(0.5);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(scale(), 2.f);  // the last pose stays
    EXPECT_FLOAT_EQ((*anim)["NumPop"]->time(), 0.f);
    EXPECT_FALSE(anim->Play("Missing"));
}

TEST_F(LegacyAnimationTest, PlayFromStartRestartsAPlaybackUnderWay) {
    anim->Play();
    RunSeconds(0.3);
    AnimationUtil::PlayFromStart(*anim);
    AnimationState* state = (*anim)["NumPop"];
    EXPECT_TRUE(anim->IsPlaying("NumPop"));
    EXPECT_FLOAT_EQ(state->normalizedTime(), 0.f);
    // That is 0.6 s since the first Play, so without the restart the clip would have ended and
    // fired its event by now.
    RunSeconds(0.3);
    EXPECT_EQ(ends, 0);  // 0.3 s into a fresh 0.5 s playback
    RunSeconds(0.3);
    EXPECT_EQ(ends, 1);
}

TEST_F(LegacyAnimationTest, MoveToNormalizedTimePosesWithoutPlaying) {
    AnimationUtil::MoveToNormalizedTime(*anim, 0.5f);
    EXPECT_NEAR(scale(), 1.5f, 1e-5f);
    EXPECT_FALSE(anim->isPlaying());
    RunSeconds(0.6);
    EXPECT_NEAR(scale(), 1.5f, 1e-5f);
    EXPECT_EQ(ends, 0);
    // The coin counter's stop: stop, pose at 0, disable, stop again.
    anim->Play();
    RunSeconds(0.2);
    anim->Stop();
    AnimationUtil::MoveToNormalizedTime(*anim, 0.f);
    anim->SetEnabled(false);
    anim->Stop();
    EXPECT_FLOAT_EQ(scale(), 1.f);
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(scale(), 1.f);
}

TEST_F(LegacyAnimationTest, PlayKeepsTimeUnlessStoppedAndWrapModesHoldOrLoop) {
    anim->Play();
    RunSeconds(0.2);
    float t = (*anim)["NumPop"]->time();
    anim->Play("NumPop");  // already playing: no rewind
    EXPECT_FLOAT_EQ((*anim)["NumPop"]->time(), t);

    AnimationState* state = (*anim)["NumPop"];
    // Clamp holds the last pose and still counts as playing; the event fires once although 1.2 s
    // have passed in all.
    state->wrapMode = WrapMode::Clamp;
    RunSeconds(1.0);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FLOAT_EQ(scale(), 2.f);
    EXPECT_EQ(ends, 1);

    anim->Stop();
    state->wrapMode = WrapMode::Loop;
    anim->Play();
    // The counter still holds 1 from the clamped run, and 1.3 s completes two cycles of 0.5 s,
    // which makes 3.
    RunSeconds(1.3);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(ends, 3);  // once per cycle: at 0.5 and 1.0
}

TEST_F(LegacyAnimationTest, PlayAutomaticallyStartsTheDefaultClipOnEnable) {
    anim->playAutomatically = true;
    // The component was already enabled when the flag was set, so it is switched off and on to
    // trigger the start.
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    EXPECT_TRUE(anim->IsPlaying("NumPop"));
}

}  // namespace
