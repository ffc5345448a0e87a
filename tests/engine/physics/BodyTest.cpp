/*
 * Runs bodies through the world in steps of 0.02 seconds and compares their positions and
 * velocities with values worked out by hand. A typical test creates a body, sets its properties,
 * applies a force or velocity, runs some steps and then reads the result. The order matters: a
 * velocity change shows at once, while a plain force shows only after the next step. Gravity and
 * ground height are set through static calls but belong to the current World.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class Bodies : public testing_support::WorldFixture {
protected:
    // The box decides where a body comes to rest: with it the centre stops half a unit above the
    // ground, without it the position itself stops on the plane.
    Rigidbody* Body(Vector3 pos, bool withBox = true) {
        GameObject* go = GameObject::Create("body");
        go->transform->SetPosition(pos);
        if (withBox) go->AddComponent<BoxCollider>();
        return go->AddComponent<Rigidbody>();
    }
    // The expected values count one physics step of 0.02 seconds for each frame, so ten steps are
    // 0.2 seconds.
    void Steps(int n) { RunFrames(n, 0.02); }
};

TEST_F(Bodies, FallsUnderGravityAndRestsOnTheGround) {
    Rigidbody* rb = Body({0, 5, 0});
    // Ten steps leave the body in the air at 5 - 0.2158 = 4.7842. An exact parabola would have
    // dropped only 0.1962, so the check also fixes the order within a step: velocity first, then
    // position.
    Steps(10);
    // Semi-implicit Euler: after n steps y = 5 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(rb->position().y, 5.f - 9.81f * 0.0004f * 55.f, 1e-4f);
    EXPECT_NEAR(rb->velocity.y, -9.81f * 0.2f, 1e-4f);
    // The fall of 4.5 units takes just under a second, about 48 steps, so the body has long been
    // at rest by the end.
    Steps(100);
    // The unit box's bottom is on the plane: its centre half a unit above.
    EXPECT_NEAR(rb->position().y, 0.5f, 1e-5f);
    // Landing has to clear the velocity exactly. If gravity were left to build up, even one step
    // would leave -0.196 here.
    EXPECT_EQ(rb->velocity.y, 0.f);
}

TEST_F(Bodies, GroundHeightGravityAndKinematicBodies) {
    Physics::SetGroundHeight(2.f);
    Rigidbody* onRaisedGround = Body({0, 5, 0});
    Rigidbody* noCollider = Body({3, 5, 0}, false);
    Rigidbody* kinematic = Body({6, 5, 0});
    kinematic->isKinematic = true;
    // VelocityChange is the mode that would otherwise act at once and without regard to mass, so
    // it is the strictest check that a kinematic body ignores forces.
    kinematic->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Rigidbody* weightless = Body({9, 5, 0});
    weightless->useGravity = false;
    Steps(120);
    EXPECT_NEAR(onRaisedGround->position().y, 2.5f, 1e-5f);
    EXPECT_NEAR(noCollider->position().y, 2.f, 1e-5f);
    EXPECT_EQ(kinematic->position().y, 5.f);
    EXPECT_EQ(kinematic->velocity.y, 0.f) << "forces on a kinematic body are ignored";
    EXPECT_EQ(weightless->position().y, 5.f);

    Physics::SetGravity({0, 0, 0});
    // The box still touches the plane at height 2.5, so any friction would show as less than the 1
    // unit covered in 50 steps.
    onRaisedGround->velocity = {1, 0, 0};
    Steps(50);
    EXPECT_NEAR(onRaisedGround->position().x, 1.f, 1e-4f) << "no friction on the plane";
}

TEST_F(Bodies, ForceModes) {
    Physics::SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        // The modes differ by whether mass and step length enter: 10 / 2 * 0.02 = 0.1 for Force,
        // 0.2 for Acceleration, 5 for Impulse and 10 for VelocityChange.
        float expectedVelocity;  // after one step, force 10 on mass 2
    } cases[] = {
        {ForceMode::Force, 10.f / 2.f * 0.02f},
        {ForceMode::Acceleration, 10.f * 0.02f},
        {ForceMode::Impulse, 10.f / 2.f},
        {ForceMode::VelocityChange, 10.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* rb = Body({0, 5, 0});
        rb->mass = 2.f;
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity.x, c.expectedVelocity, 1e-5f);
        Steps(1);
        EXPECT_NEAR(rb->velocity.x, c.expectedVelocity, 1e-5f) << "a force acts for one step only";
        // The next case puts its body at the same spot, so this one has to go first.
        Destroy(rb->gameObject);
    }
}

TEST_F(Bodies, ExplosionDirectionAndFalloff) {
    Physics::SetGravity({0, 0, 0});
    struct Case {
        const char* what;
        Vector3 body;
        // The strength falls off linearly to nothing at the radius: 10 * (1 - 3 / 6) = 5 half way
        // out, and 10 * (1 - 1 / 4) = 7.5 near the centre. A radius of 0 turns the falloff off.
        float radius, upwards;
        Vector3 expected;  // velocity after the explosion, force 10 as a velocity change
    } cases[] = {
        {"half way out", {3, 0, 0}, 6.f, 0.f, {5, 0, 0}},
        {"near the centre", {0, 0, -1}, 4.f, 0.f, {0, 0, -7.5f}},
        {"outside the radius", {7, 0, 0}, 6.f, 0.f, {0, 0, 0}},
        {"no radius: full force anywhere", {0, 50, 0}, 0.f, 0.f, {0, 10, 0}},
        // The point moves 3 down for the direction only: (3, 3, 0) normalised, same falloff.
        {"upwards modifier", {3, 0, 0}, 6.f, 3.f, {5 * 0.70710678f, 5 * 0.70710678f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rigidbody* rb = Body(c.body, false);
        rb->AddExplosionForce(10.f, {0, 0, 0}, c.radius, c.upwards, ForceMode::VelocityChange);
        // No step is run before reading, because a velocity change acts within the call.
        EXPECT_NEAR(rb->velocity.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(rb->velocity.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(rb->velocity.z, c.expected.z, 1e-4f);
        Destroy(rb->gameObject);
    }
    // Default mode is a force: mass-scaled over the next step.
    Rigidbody* rb = Body({3, 0, 0}, false);
    rb->mass = 5.f;
    // The falloff leaves 5 of the 10, the mass of 5 makes that an acceleration of 1, and one step
    // turns it into 0.02.
    rb->AddExplosionForce(10.f, {0, 0, 0}, 6.f);
    Steps(1);
    EXPECT_NEAR(rb->velocity.x, 5.f / 5.f * 0.02f, 1e-6f);
}

TEST_F(Bodies, MovePositionAndKinematicSwitch) {
    Rigidbody* rb = Body({0, 0.5f, 0});
    rb->isKinematic = true;
    rb->MovePosition({2, 3, 4});
    EXPECT_EQ(rb->position().x, 0.f) << "applied at the next step";
    Steps(1);
    EXPECT_EQ(rb->position().y, 3.f);
    // A kinematic body stays where it was put, with gravity on and no ground under it at height 3.
    Steps(10);
    EXPECT_EQ(rb->position().y, 3.f);
    rb->isKinematic = false;
    rb->velocity = {0, 0, -10};
    Steps(10);
    EXPECT_NEAR(rb->position().z, 4.f - 2.f, 1e-4f);
    EXPECT_LT(rb->position().y, 3.f);
}

TEST_F(Bodies, Rigidbody2DForcesAndGravityScale) {
    GameObject* go = GameObject::Create("piece");
    go->transform->SetPosition({0, 0, 7});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->mass = 2.f;
    rb->gravityScale = 0.f;
    rb->AddForce({4, 2}, ForceMode2D::Impulse);
    // The impulse is divided by the mass within the call, (4, 2) / 2 = (2, 1), before any step
    // runs.
    EXPECT_NEAR(rb->velocity.x, 2.f, 1e-6f);
    Steps(10);
    EXPECT_NEAR(rb->position().x, 2.f * 0.2f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 1.f * 0.2f, 1e-4f);
    EXPECT_EQ(go->transform->position().z, 7.f) << "2D bodies keep their depth";
    rb->gravityScale = 2.f;
    // Clearing the velocity leaves one step of doubled gravity as the only source of motion in the
    // next check.
    rb->velocity = {};
    Steps(1);
    EXPECT_NEAR(rb->velocity.y, -9.81f * 2.f * 0.02f, 1e-5f);
    rb->AddForce({10, 0}, ForceMode2D::Force);
    // The force above is still waiting for its step when gravity is switched off, and that step
    // applies it: 10 / 2 * 0.02 = 0.1.
    rb->gravityScale = 0.f;
    Steps(1);
    EXPECT_NEAR(rb->velocity.x, 10.f / 2.f * 0.02f, 1e-5f);
}

TEST_F(Bodies, SettingsBelongToTheWorld) {
    Physics::SetGravity({0, -1, 0});
    Physics::SetGroundHeight(3.f);
    {
        // A new World becomes the one the static calls refer to and starts from the default
        // settings. When it goes out of scope, the outer world and its own values are current
        // again.
        World other;
        EXPECT_EQ(Physics::gravity().y, -9.81f);
        EXPECT_EQ(Physics::groundHeight(), 0.f);
    }
    EXPECT_EQ(Physics::gravity().y, -1.f);
}

}  // namespace
