/*
 * Builds many props with a looping "Idle" state and checks where in that state each one starts.
 * Every prop is read straight after it is built, before a frame runs, so the times seen are the
 * starting ones. A range is tested both for its limits, on each draw, and for its spread, over 200
 * draws.
 */
#include "game/AnimStartRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;

class AnimStartRandomTest : public testing_support::WorldFixture {
protected:
    AnimStartRandomTest() {
        auto clip = std::make_shared<engine::AnimationClip>("Sway", 2.f, 30.f);
        clip->wrapMode = engine::WrapMode::Loop;
        auto c = std::make_shared<engine::AnimatorController>("Tree");
        // "Idle" is on both layers; only the first layer's is started at random.
        c->AddLayer("Base Layer");
        // Added ahead of "Idle", so finding layer 0 in "Idle" shows that the component switched
        // the state.
        c->AddState(0, "Still", nullptr);
        c->AddState(0, "Idle", clip);
        c->AddLayer("Wind");
        c->AddState(1, "Idle", clip);
        controller = c;
    }

    // Built as a level builds its props: the fields are set before the object wakes.
    engine::Animator* MakeProp(float min, float max) {
        // Lives until the function returns, so the fields below are in place by the time the prop
        // wakes.
        engine::BuildScope build;
        GameObject* go = GameObject::Create("Tree");
        auto* anim = go->AddComponent<engine::Animator>();
        anim->SetController(controller);
        auto* start = go->AddComponent<AnimStartRandom>();
        start->Anim = anim;
        start->animName = "Idle";
        start->startTimeRangeMin = min;
        start->startTimeRangeMax = max;
        return anim;
    }

    engine::ControllerPtr controller;
};

TEST_F(AnimStartRandomTest, StartsTheStateOnTheFirstLayerAtATimeDrawnFromTheRange) {
    struct Case {
        // The last case has equal ends, so each draw must give exactly 0.7.
        float min, max;
    } cases[] = {{0.f, 1.f}, {0.25f, 0.5f}, {0.7f, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        // Both start outside the 0 to 1 range in use, so the first draw replaces them.
        float lowest = 2.f, highest = -1.f;
        for (int i = 0; i < 200; ++i) {
            engine::Animator* anim = MakeProp(c.min, c.max);
            engine::AnimatorStateInfo base = anim->GetCurrentAnimatorStateInfo(0);
            ASSERT_EQ(base.stateName, "Idle");
            ASSERT_GE(base.normalizedTime, c.min);
            ASSERT_LE(base.normalizedTime, c.max);
            lowest = std::min(lowest, base.normalizedTime);
            highest = std::max(highest, base.normalizedTime);
            engine::AnimatorStateInfo wind = anim->GetCurrentAnimatorStateInfo(1);
            EXPECT_EQ(wind.normalizedTime, 0.f);
            engine::Destroy(anim->gameObject);
        }
        // Spread over the whole range, not stuck at one point of it.
        const float span = c.max - c.min;
        // For 0.25 to 0.5 the span is 0.25, so the lowest draw must be at most 0.2625 and the
        // highest at least 0.4875. With 200 even draws, missing one end's twentieth has a chance
        // of about 0.95^200, or 0.00004.
        EXPECT_LE(lowest, c.min + 0.05f * span);
        EXPECT_GE(highest, c.max - 0.05f * span);
        RunFrames(1);
    }
}

}  // namespace
