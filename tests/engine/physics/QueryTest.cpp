/*
 * Casts rays and tests spheres against colliders placed by hand, comparing hits and distances with
 * simple geometry. No frame is run in these tests, so the queries have to work from the transforms
 * as they stand at the time of the call, including a parent moved just before.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class Queries : public testing_support::WorldFixture {
protected:
    // Position and angles are local to the parent, and so are world values when there is none. The
    // object itself is reached through the returned collider.
    template <class C>
    C* Make(const char* name, Vector3 pos, Vector3 euler = {}, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform->SetLocalPosition(pos);
        go->transform->SetLocalEulerAngles(euler);
        return go->AddComponent<C>();
    }
};

TEST_F(Queries, RaycastFindsTheNearestEnteringHit) {
    // The farther box is created first, so a query that returned the first hit in creation order
    // would fail.
    Make<BoxCollider>("far", {0, 0, 10});
    auto* near = Make<SphereCollider>("near", {0, 0, 5});
    GameObject* level = GameObject::Create("level");
    level->transform->SetPosition({0, 0, 100});
    Make<BoxCollider>("turned", {3, 0, 0}, {0, 45, 0}, level->transform);

    RaycastHit hit;
    // The direction has length 2, yet the distance must come out in world units: 4.5 to the
    // sphere's surface, not 2.25 lengths of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.f, hit)) << "beyond the distance";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1})) << "behind the origin";

    // From inside the sphere the ray ignores it and meets the box.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "far");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    // A box turned 45 deg under a moved parent: its edge faces the ray at 3 - sqrt(0.5).
    ASSERT_TRUE(Physics::Raycast({0, 0, 100}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "turned");
    EXPECT_NEAR(hit.distance, 3.f - 0.70710678f, 1e-4f);
    // The move puts the box's centre 1 off the ray while it reaches only 0.707 that way, so the
    // ray now misses.
    level->transform->Translate({0, 0, 1});
    EXPECT_FALSE(Physics::Raycast({0, 0, 100}, {1, 0, 0}, hit)) << "queries see the moved level";
}

TEST_F(Queries, RaycastHitsCapsulesAndCanSkipTriggers) {
    auto* pill = Make<CapsuleCollider>("pill", {0, 0, 0});
    GameObject* body = GameObject::Create("owner");
    body->AddComponent<Rigidbody>()->isKinematic = true;
    pill->transform->SetParent(body->transform);
    RaycastHit hit;
    // The height of 0.2 meets the straight side of the capsule, which runs from -0.5 to 0.5, at
    // its radius of 0.5.
    ASSERT_TRUE(Physics::Raycast({-5, 0.2f, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // The body sits on the parent, not on the collider's own object, so the hit has to find it up
    // the hierarchy.
    EXPECT_EQ(hit.rigidbody(), body->GetComponent<Rigidbody>());
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.f, 1e-4f) << "the cap's top is at height 1";
    pill->isTrigger = true;
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
}

TEST_F(Queries, OverlapSphereUsesTheShapes) {
    Make<BoxCollider>("turned", {1.2f, 0, 0}, {0, 0, 45});
    // Its bounds come within 0.75 on each axis and so overlap those of the sphere; only a true
    // distance test leaves it out.
    Make<BoxCollider>("corner", {1.25f, 1.25f, 0});
    Make<SphereCollider>("ball", {0, -1.4f, 0});
    auto* off = Make<BoxCollider>("off", {0, 0, 1.4f});
    // At 0.9 from the centre it would be found if enabled, so its absence shows that disabled
    // colliders are skipped.
    off->SetEnabled(false);
    std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 1.f);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->name());
    // The order of the results is not part of what is tested, so the names are sorted before
    // comparing.
    std::sort(names.begin(), names.end());
    // The turned box's tip reaches 1.2 - 0.707 = 0.49; the corner box's nearest corner is 0.75 away
    // along x and y, 1.06 from the centre; the ball's surface is 0.9 away.
    EXPECT_EQ(names, (std::vector<std::string>{"ball", "turned"}));
}

}  // namespace
