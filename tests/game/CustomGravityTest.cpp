/*
 * Drops pairs of bodies from the same height, one under the world's gravity and one under its own
 * component, and compares them after about 1.5 seconds. Speed is checked against acceleration
 * times elapsed fixed time, and the distance moved against the reference body's.
 */
#include "game/CustomGravity.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;

constexpr float kStartHeight = 1000.f;  // far above the ground plane

class CustomGravityTest : public testing_support::WorldFixture {
protected:
    Rigidbody* MakeBody(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition({0.f, kStartHeight, 0.f});
        return go->AddComponent<Rigidbody>();
    }
};

TEST_F(CustomGravityTest, BodyFallsByItsOwnGravityInPlaceOfTheWorlds) {
    struct Case {
        float gravityScale;
        float globalGravity;
    } cases[] = {{1.f, -9.81f}, {2.f, -9.81f}, {0.f, -9.81f}, {-0.5f, -9.81f}, {1.f, -20.f}};
    // The ratio below divides by the literal -9.81, so it only describes the reference body while
    // the world's gravity has that value.
    ASSERT_FLOAT_EQ(engine::Physics::gravity().y, -9.81f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gravityScale << " x " << c.globalGravity);
        // One body under the world's gravity to compare with.
        Rigidbody* reference = MakeBody("Reference");
        Rigidbody* body;
        {
            // The component gets its body, scale and pull inside this scope, and useGravity is
            // checked only once the scope has closed.
            engine::BuildScope build;
            body = MakeBody("Body");
            auto* gravity = body->gameObject->AddComponent<CustomGravity>();
            gravity->Rigidbody = body;
            gravity->gravityScale = c.gravityScale;
            gravity->globalGravity = c.globalGravity;
        }
        EXPECT_FALSE(body->useGravity);
        // Elapsed time is read from the fixed clock and not taken as 1.5, because velocity grows
        // with the physics steps that really ran.
        const double fixedStart = world().time().fixedTime;
        RunSeconds(1.5);
        const float elapsed = static_cast<float>(world().time().fixedTime - fixedStart);
        ASSERT_GT(elapsed, 1.4f);
        // For scale -0.5 the pull is 4.905 and the ratio -0.5, so the body rises half as far as
        // the reference falls; scale 0 leaves it in place.
        const float accel = c.globalGravity * c.gravityScale;
        EXPECT_NEAR(body->velocity.y, accel * elapsed, 1e-3f);
        EXPECT_FLOAT_EQ(body->velocity.x, 0.f);
        EXPECT_FLOAT_EQ(body->velocity.z, 0.f);
        // Moved as the world's gravity would move it, scaled by the ratio of the two pulls.
        const float ratio = accel / -9.81f;
        EXPECT_NEAR(body->position().y - kStartHeight, (reference->position().y - kStartHeight) * ratio,
                    1e-2f);
        engine::Destroy(reference->gameObject);
        engine::Destroy(body->gameObject);
        RunFrames(1);
    }
}

}  // namespace
