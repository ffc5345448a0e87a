/*
 * Checks the exact overlap tests between boxes, spheres and capsules, and the bounds of a box.
 * Colliders are built under scaled parents, turned into world shapes by ShapeOf and then passed to
 * Overlap. Two tables hold close hits and near misses with answers known from geometry, and a
 * random test compares Overlap with evidence found by sampling. Each shape has a parent of its
 * own, and the looping tests clean up by destroying that parent.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using physics::Overlap;

namespace {

struct Placement {
    // Arguments left out mean no turn and unit scale, so a table row spells out only what its case
    // needs, and {} is a plain shape at the origin.
    Placement(Vector3 p = {}, Vector3 e = {}, Vector3 s = Vector3::one(), Vector3 ps = Vector3::one())
        : position(p), euler(e), scale(s), parentScale(ps) {}
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    // Scales the position as well as the size: 0.7 along x under a parent scaled 2 ends up at 1.4
    // in the world.
    Vector3 parentScale;
};

class Shapes : public testing_support::WorldFixture {
protected:
    // The parent is made even when its scale is one, because the cleanup in the tests goes through
    // transform->parent().
    template <class C>
    C* Make(const Placement& p) {
        GameObject* parent = GameObject::Create("parent");
        parent->transform->SetLocalScale(p.parentScale);
        GameObject* go = GameObject::Create("shape", parent->transform);
        go->transform->SetLocalPosition(p.position);
        go->transform->SetLocalEulerAngles(p.euler);
        go->transform->SetLocalScale(p.scale);
        return go->AddComponent<C>();
    }
    // The direction is 0, 1 or 2 for x, y or z. The height is measured from tip to tip, so the
    // inner segment is shorter than it by two radii: height 2 and radius 0.25 leave a segment of
    // 1.5.
    CapsuleCollider* Capsule(const Placement& p, float radius, float height, int direction) {
        auto* c = Make<CapsuleCollider>(p);
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetDirection(direction);
        return c;
    }
    SphereCollider* Sphere(const Placement& p, float radius) {
        auto* c = Make<SphereCollider>(p);
        c->SetRadius(radius);
        return c;
    }
    // The shapes are taken afresh from the colliders on each call, so changes made after creation
    // count.
    static bool Touch(const Collider* a, const Collider* b) {
        return Overlap(PhysicsSystem::ShapeOf(*a), PhysicsSystem::ShapeOf(*b));
    }
    // The coarse answer from axis-aligned boxes. It may say yes for shapes that are apart, and
    // comparing it with Touch shows which cases truly need the exact test.
    static bool BoundsTouch(const Collider* a, const Collider* b) {
        return a->bounds().Intersects(b->bounds());
    }
};

// Each case places a unit box at the origin and a second shape; where the bounds would say
// "touching" but the shapes do not, the oriented test has to tell them apart.
TEST_F(Shapes, OrientedCasesAgainstAUnitBox) {
    enum Kind { Box, Ball, Pill };
    struct Case {
        const char* what;
        Kind kind;
        // For the turned box at (1.1, 1.1), the centres are 1.556 apart along the diagonal, while
        // the unit box's corner reaches 0.707 and the turned face 0.5, together 1.207, so they are
        // apart. At (0.8, 0.8) the distance is 1.131 and they touch.
        Placement at;
        // Ignored for boxes, as is the direction. A sphere takes the largest scale of its axes:
        // 0.2 under a parent scaled 3 along y becomes 0.6, enough to reach the box from 0.9. A
        // capsule whose height is less than two radii shrinks to a ball.
        float radius, height;
        int direction;
        bool touch;
        // Must be true wherever touch is true, since the bounds enclose the shapes. Rows with
        // touch false and this true are the ones the bounds alone would get wrong.
        bool boundsTouch;
    } cases[] = {
        {"box turned 45 deg, off the corner", Box, {{1.1f, 1.1f, 0}, {0, 0, 45}}, 0, 0, 0, false, true},
        {"box turned 45 deg, into the corner", Box, {{0.8f, 0.8f, 0}, {0, 0, 45}}, 0, 0, 0, true, true},
        {"box turned 45 deg, tip into a face", Box, {{1.15f, 0, 0}, {0, 0, 45}}, 0, 0, 0, true, true},
        {"box scaled 2 along x, reaching in", Box, {{1.4f, 0, 0}, {}, {2, 1, 1}}, 0, 0, 0, true, true},
        {"box under a parent scaled 2", Box, {{0.7f, 0, 0}, {}, {1, 1, 1}, {2, 2, 2}}, 0, 0, 0, true, true},
        {"box under a parent scaled 2, too far",
         Box,
         {{1.3f, 0, 0}, {}, {1, 1, 1}, {2, 2, 2}},
         0,
         0,
         0,
         false,
         false},
        {"ball off the corner", Ball, {{0.9f, 0.9f, 0}}, 0.5f, 0, 0, false, true},
        {"ball into the corner", Ball, {{0.8f, 0.8f, 0}}, 0.5f, 0, 0, true, true},
        {"ball grown by the parent's y scale",
         Ball,
         {{0, 0.3f, 0}, {}, {1, 1, 1}, {1, 3, 1}},
         0.2f,
         0,
         0,
         true,
         true},
        {"pill upright, beside a face", Pill, {{0.7f, 0, 0}}, 0.25f, 2, 1, true, true},
        {"pill upright, just clear", Pill, {{0.8f, 0, 0}}, 0.25f, 2, 1, false, false},
        {"pill lying along x, resting on the box", Pill, {{0, 0.74f, 0}}, 0.25f, 3, 0, true, true},
        {"pill along x turned 45 deg about z, across the corner",
         Pill,
         {{1.0f, 1.0f, 0}, {0, 0, -45}},
         0.25f,
         3,
         0,
         false,
         true},
        {"pill along x turned 45 deg about z, into the corner",
         Pill,
         {{1.0f, 1.0f, 0}, {0, 0, 45}},
         0.25f,
         3,
         0,
         true,
         true},
        {"pill along z turned 45 deg about y, past the corner",
         Pill,
         {{1.05f, 0, 1.05f}, {0, -45, 0}},
         0.2f,
         3,
         2,
         false,
         true},
        {"pill short enough to be a ball", Pill, {{0.9f, 0.9f, 0}}, 0.5f, 0.5f, 1, false, true},
    };
    auto* unit = Make<BoxCollider>({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collider* other = nullptr;
        switch (c.kind) {
            case Box:
                other = Make<BoxCollider>(c.at);
                break;
            case Ball:
                other = Sphere(c.at, c.radius);
                break;
            case Pill:
                other = Capsule(c.at, c.radius, c.height, c.direction);
                break;
        }
        EXPECT_EQ(Touch(unit, other), c.touch);
        // The answer must not depend on the order of the arguments, even when the two shapes are
        // of different types.
        EXPECT_EQ(Touch(other, unit), c.touch);
        EXPECT_EQ(BoundsTouch(unit, other), c.boundsTouch);
        // Removes the shape together with the parent made for it; the unit box stays for the next
        // case.
        Destroy(other->transform->parent()->gameObject);
    }
}

TEST_F(Shapes, RoundShapesAgainstEachOther) {
    struct Case {
        const char* what;
        Placement a;
        float ra, ha;
        // A direction of -1 marks a sphere, and the height is then unused.
        int da;
        Placement b;
        float rb, hb;
        int db;
        // Two round shapes touch when their inner segments or centres are no farther apart than
        // the sum of the radii. Crossed pills of radius 0.25 therefore meet at 0.45 and part at
        // 0.55. End to end, tips at 1 and 0.95 overlap, while 1 and 1.05 do not.
        bool touch;
    } cases[] = {
        {"crossed pills, close", {{0, 0, 0}}, 0.25f, 3, 0, {{0, 0, 0.45f}}, 0.25f, 3, 1, true},
        {"crossed pills, apart", {{0, 0, 0}}, 0.25f, 3, 0, {{0, 0, 0.55f}}, 0.25f, 3, 1, false},
        {"pills end to end", {{0, 0, 0}}, 0.25f, 2, 1, {{0, 1.95f, 0}}, 0.25f, 2, 1, true},
        {"pills end to end, gap", {{0, 0, 0}}, 0.25f, 2, 1, {{0, 2.05f, 0}}, 0.25f, 2, 1, false},
        {"parallel pills side by side", {{0, 0, 0}}, 0.25f, 2, 1, {{0.49f, 0.5f, 0}}, 0.25f, 2, 1, true},
        {"ball beside the pill's middle", {{0, 0, 0}}, 0.25f, 3, 1, {{0.7f, 0.9f, 0}}, 0.5f, 0, -1, true},
        {"ball off the pill's cap", {{0, 0, 0}}, 0.25f, 2, 1, {{0.6f, 1.6f, 0}}, 0.5f, 0, -1, false},
        {"balls touching", {{0, 0, 0}}, 0.5f, 0, -1, {{0.99f, 0, 0}}, 0.5f, 0, -1, true},
        {"balls apart", {{0, 0, 0}}, 0.5f, 0, -1, {{1.01f, 0, 0}}, 0.5f, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cast gives both branches a common type, since pointers to two sibling classes do not
        // convert to each other.
        Collider* a = c.da < 0 ? static_cast<Collider*>(Sphere(c.a, c.ra)) : Capsule(c.a, c.ra, c.ha, c.da);
        Collider* b = c.db < 0 ? static_cast<Collider*>(Sphere(c.b, c.rb)) : Capsule(c.b, c.rb, c.hb, c.db);
        EXPECT_EQ(Touch(a, b), c.touch);
        EXPECT_EQ(Touch(b, a), c.touch);
        Destroy(a->transform->parent()->gameObject);
        Destroy(b->transform->parent()->gameObject);
    }
}

// Random boxes and pills: a point inside both shapes forces "touching"; a direction along which the
// shapes' extents do not meet forces "apart". Cases neither finds (grazing contacts) are skipped.
TEST_F(Shapes, RandomPairsAgreeWithSampledWitnesses) {
    using physics::WorldShape;
    // The fixed seed repeats the same cases from run to run, so a reported case number can be
    // looked into.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    // Returns the interval a shape covers along d. The direction must have unit length, because
    // the capsule's radius is added to the projections unscaled.
    auto support = [](const WorldShape& s, Vector3 d) {
        if (s.type == physics::ShapeType::Box) {
            float r = 0.f;
            // Each half extent counts by how far its axis leans along d; the absolute value picks
            // the far corner whichever way the axis points.
            for (int i = 0; i < 3; ++i) r += s.half[i] * std::fabs(Vector3::Dot(s.axes.col[i], d));
            return std::pair{Vector3::Dot(s.center, d) - r, Vector3::Dot(s.center, d) + r};
        }
        float pa = Vector3::Dot(s.a, d), pb = Vector3::Dot(s.b, d);
        return std::pair{std::min(pa, pb) - s.radius, std::max(pa, pb) + s.radius};
    };
    auto inside = [](const WorldShape& s, Vector3 p) {
        // Comparing with exactly zero works because a point within the box is its own nearest
        // point, so no rounding enters the distance.
        if (s.type == physics::ShapeType::Box) return physics::SqDistPointObb(p, s) == 0.f;
        return physics::SqDistPointSegment(p, s.a, s.b) <= s.radius * s.radius;
    };
    // These keep the test from passing emptily: one counts the cases with an answer, the other
    // those that touch.
    int decided = 0, touching = 0;
    for (int n = 0; n < 300; ++n) {
        Placement pa{
            {0, 0, 0}, {u(rng) * 180, u(rng) * 180, u(rng) * 180}, {1 + u(rng) * 0.5f, 1, 1 + u(rng) * 0.5f}};
        // Offsets of up to 1.5 on each axis give a mix of overlapping and separate pairs.
        Placement pb{{u(rng) * 1.5f, u(rng) * 1.5f, u(rng) * 1.5f},
                     {u(rng) * 180, u(rng) * 180, u(rng) * 180}};
        Collider* a = Make<BoxCollider>(pa);
        // Odd cases are boxes and even ones capsules. Over the even numbers n % 3 runs through 0,
        // 2, 1, so all three directions come up.
        Collider* b = n % 2 ? static_cast<Collider*>(Make<BoxCollider>(pb)) : Capsule(pb, 0.3f, 1.5f, n % 3);
        WorldShape sa = PhysicsSystem::ShapeOf(*a), sb = PhysicsSystem::ShapeOf(*b);
        bool common = false, separated = false;
        for (int k = 0; k < 4000 && !common; ++k) {
            // The cube of half side 1.2 encloses the whole second shape, whose farthest point is
            // at most 0.866 from its centre, so any shared region can be hit.
            Vector3 p = sb.center + Vector3(u(rng), u(rng), u(rng)) * 1.2f;
            common = inside(sa, p) && inside(sb, p);
        }
        // Runs only when no shared point was found. One direction with a gap proves two shapes
        // apart, so the search stops at the first.
        for (int k = 0; k < 4000 && !separated && !common; ++k) {
            Vector3 d = Vector3(u(rng), u(rng), u(rng)).normalized();
            // A zero direction projects everything onto one value and proves nothing.
            if (d.sqrMagnitude() == 0.f) continue;
            auto [amin, amax] = support(sa, d);
            auto [bmin, bmax] = support(sb, d);
            // The gap must exceed 0.001, so rounding in the projections cannot pass off a touching
            // pair as separate.
            separated = amax < bmin - 1e-3f || bmax < amin - 1e-3f;
        }
        if (common || separated) {
            ++decided;
            touching += common;
            // Within this branch common being false means a gap was found, so it serves as the
            // expected answer for both outcomes.
            EXPECT_EQ(Overlap(sa, sb), common) << "case " << n;
        }
        Destroy(a->transform->parent()->gameObject);
        Destroy(b->transform->parent()->gameObject);
    }
    EXPECT_GT(decided, 200);
    EXPECT_GT(touching, 40);
    // Leaves more than 40 cases that are apart, so an Overlap that gave one fixed answer could not
    // match the evidence.
    EXPECT_LT(touching, decided - 40);
}

TEST_F(Shapes, BoundsFollowCenterRotationAndScale) {
    // The z scale of 3 acts before the turn, so it lengthens what ends up as the world's x side.
    auto* box = Make<BoxCollider>({{1, 0, 0}, {0, 90, 0}, {1, 1, 3}});
    box->SetCenter({0, 0, 1});
    box->SetSize({1, 2, 1});
    // The centre offset (0, 0, 1) scaled by 3 along z, turned 90 deg about y, lands on +x.
    Bounds b = box->bounds();
    // The object's own position of 1 plus the turned offset of 3.
    EXPECT_NEAR(b.center.x, 4.f, 1e-4f);
    EXPECT_NEAR(b.center.z, 0.f, 1e-4f);
    // The scaled half sizes are (0.5, 1, 1.5), and a quarter turn about y swaps x and z.
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 0.5f, 1e-4f);
}

}  // namespace
