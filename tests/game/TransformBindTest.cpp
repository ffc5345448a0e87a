#include "game/TransformBind.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Moves its object along x by one unit in every Update, as a figure or a prop moves.
class Walker : public engine::Behaviour {
protected:
    void Update() override { transform->Translate({1.f, 0.f, 0.f}); }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformBindTest : public testing_support::WorldFixture {
protected:
    TransformBindTest() {
        target = GameObject::Create("Target")->transform;
        target->SetPosition({1.f, 2.f, 3.f});
        target->SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
        target->SetLocalScale({2.f, 2.f, 2.f});
        // The follower hangs under a turned parent: what it follows is in world space.
        GameObject* parent = GameObject::Create("Parent");
        parent->transform->SetPosition({-5.f, 0.f, 0.f});
        parent->transform->SetRotation(Quaternion::Euler(0.f, 0.f, 30.f));
        GameObject* go = GameObject::Create("Follower", parent->transform);
        go->transform->SetPosition({7.f, 7.f, 7.f});
        bind = go->AddComponent<TransformBind>();
        bind->Offset = {0.f, 0.f, 1.f};
        bind->Rotate = {10.f, 0.f, 0.f};
    }

    engine::Transform* target = nullptr;
    TransformBind* bind = nullptr;
};

TEST_F(TransformBindTest, StaysPutUnlessFollowingALiveTarget) {
    struct Case {
        const char* what;
        bool setTarget;
        bool follow;
        bool destroyTarget;
    } cases[] = {
        {"following without a target", false, true, false},
        {"a target but not following", true, false, false},
        {"following a destroyed target", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 before = bind->transform->position();
        const Quaternion turn = bind->transform->rotation();
        bind->Target = c.setTarget ? target : nullptr;
        bind->SetFollow(c.follow);
        if (c.destroyTarget) {
            engine::Destroy(target->gameObject);
            RunFrames(1);
            ASSERT_FALSE(bind->Target);
            bind->transform->SetPosition(before);
            bind->transform->SetRotation(turn);
        }
        RunFrames(3);
        ExpectNear(bind->transform->position(), before);
        EXPECT_LT(Quaternion::Angle(bind->transform->rotation(), turn), 1e-2f);
    }
}

TEST_F(TransformBindTest, FollowsAtTheOffsetInTheTargetsSpaceAndTurnsAfterIt) {
    bind->Target = target;
    bind->SetFollow(true);
    RunFrames(1);
    // (0, 0, 1) scaled by 2 and turned 90 degrees about up lies 2 units along +x of the target.
    ExpectNear(bind->transform->position(), {3.f, 2.f, 3.f});
    // Pitched down 10 degrees in the target's frame, then the target's quarter turn.
    const float tilt = 10.f * engine::Mathf::Deg2Rad;
    ExpectNear(bind->transform->forward(), {std::cos(tilt), -std::sin(tilt), 0.f});
    ExpectNear(bind->transform->up(), {std::sin(tilt), std::cos(tilt), 0.f});

    // A target moved in Update is followed in that same frame.
    target->gameObject->AddComponent<Walker>();
    RunFrames(2);
    ExpectNear(bind->transform->position(), {5.f, 2.f, 3.f});

    // Let go, it stays where it was while the target walks on.
    bind->SetFollow(false);
    RunFrames(3);
    ExpectNear(target->position(), {6.f, 2.f, 3.f});
    ExpectNear(bind->transform->position(), {5.f, 2.f, 3.f});
}

}  // namespace
