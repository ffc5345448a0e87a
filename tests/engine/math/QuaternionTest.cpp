#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include "tests/engine/math/VectorExpect.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using engine::Quaternion;
using engine::Vector3;

using math_test::ExpectNear;
using math_test::Show;

// How far apart two rotations are, in degrees, read from where they send the three axes. Unlike
// Quaternion::Angle, which reads an acos of a float dot product, this resolves thousandths of a
// degree.
double RotationGap(Quaternion a, Quaternion b) {
    double worst = 0.0;
    for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()})
        worst = std::max(worst, static_cast<double>((a * axis - b * axis).magnitude()));
    return worst * 180.0 / 3.14159265358979323846;
}

// Distance between two angles in degrees, across the wrap at 360.
float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d);
}

void ExpectSameRotation(Quaternion a, Quaternion b, double tolDegrees = 1e-3) {
    EXPECT_LT(RotationGap(a, b), tolDegrees)
        << "q (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", "
        << b.z << ", " << b.w << ")";
}

TEST(QuaternionTest, EulerAnglesReadBackTheCanonicalTriple) {
    struct Case {
        Vector3 in;
        Vector3 out;  // pitch within [-90, 90], every angle in [0, 360)
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{45, 350, 359.5f}, {45, 350, 359.5f}},
        {{89.7f, 30, 40}, {89.7f, 30, 40}},
        {{-89.7f, 200, 10}, {270.3f, 200, 10}},
        {{89.9f, 0, 0}, {89.9f, 0, 0}},
        // Past the pole: the same rotation with pitch folded back, yaw and roll turned half way.
        {{135, 0, 0}, {45, 180, 180}},
        {{100, 20, 30}, {80, 200, 210}},
        // At the pole only yaw less roll (pitch up) or yaw plus roll (down) is defined: roll reads 0.
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
        {{720, -360, 370}, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.in));
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.eulerAngles();
        EXPECT_LT(AngleGap(e.x, c.out.x), 2e-3f) << Show(e);
        EXPECT_LT(AngleGap(e.y, c.out.y), 2e-3f) << Show(e);
        EXPECT_LT(AngleGap(e.z, c.out.z), 2e-3f) << Show(e);
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.f);
            EXPECT_LT(a, 360.f);
        }
        ExpectSameRotation(Quaternion::Euler(e), q);
    }
}

// Pitch swept pole to pole: the angles read back rebuild the rotation, and away from the poles
// they are the angles put in.
TEST(QuaternionTest, EulerRoundTripHoldsOverEveryPitch) {
    double worstRotation = 0.0;
    float worstAngle = 0.f;
    for (int step = -1800; step <= 1800; ++step) {
        const float pitch = step * 0.05f;
        for (Vector3 yawRoll :
             {Vector3{0, 0, 0}, Vector3{30, 40, 0}, Vector3{200, 300, 0}, Vector3{-77, -10, 0}}) {
            Quaternion q = Quaternion::Euler(pitch, yawRoll.x, yawRoll.y);
            Vector3 e = q.eulerAngles();
            worstRotation = std::max(worstRotation, RotationGap(q, Quaternion::Euler(e)));
            if (std::fabs(pitch) <= 89.8f)
                worstAngle = std::max(
                    {worstAngle, AngleGap(e.x, pitch), AngleGap(e.y, yawRoll.x), AngleGap(e.z, yawRoll.y)});
        }
    }
    EXPECT_LT(worstRotation, 1e-3);
    EXPECT_LT(worstAngle, 2e-3f);
}

TEST(QuaternionTest, RotationsMoveVectorsAsTheirAnglesSay) {
    struct Case {
        const char* what;
        Quaternion q;
        Vector3 v;
        Vector3 expected;
    } cases[] = {
        {"yaw turns forward to the right", Quaternion::Euler(0, 90, 0), Vector3::forward(), Vector3::right()},
        {"pitch turns forward down", Quaternion::Euler(90, 0, 0), Vector3::forward(), Vector3::down()},
        {"roll turns right up", Quaternion::Euler(0, 0, 90), Vector3::right(), Vector3::up()},
        // Roll first, then pitch, then yaw.
        {"pitch before yaw", Quaternion::Euler(90, 90, 0), Vector3::forward(), Vector3::down()},
        {"roll before yaw", Quaternion::Euler(0, 90, 90), Vector3::right(), Vector3::up()},
        {"roll before pitch", Quaternion::Euler(90, 0, 90), Vector3::right(), Vector3::forward()},
        {"half turn about a diagonal", Quaternion::AngleAxis(180, {1, 1, 0}), Vector3::right(),
         Vector3::up()},
        {"axis length does not matter", Quaternion::AngleAxis(90, {0, 5, 0}), Vector3::forward(),
         Vector3::right()},
        {"lengths are kept", Quaternion::AngleAxis(-90, Vector3::up()), {0, 0, 3}, {-3, 0, 0}},
        {"identity", Quaternion::identity(), {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(c.q * c.v, c.expected, 1e-5f);
    }
}

TEST(QuaternionTest, InverseUndoesAndProductsApplyRightToLeft) {
    const Quaternion unit[] = {
        Quaternion::Euler(10, 20, 30),
        Quaternion::Euler(-89.7f, 200, 10),
        Quaternion::AngleAxis(179, {1, -2, 0.5f}),
        Quaternion::identity(),
    };
    const Vector3 v{0.3f, -1.2f, 2.f};
    for (const Quaternion& a : unit) {
        for (float scale : {1.f, 2.5f}) {
            // A quaternion of any length stands for the rotation of its unit one; its inverse too.
            Quaternion q{a.x * scale, a.y * scale, a.z * scale, a.w * scale};
            SCOPED_TRACE(Show(a.eulerAngles()) + " length " + std::to_string(scale));
            Quaternion p = q * q.Inverse();
            EXPECT_NEAR(p.x, 0.f, 1e-6f);
            EXPECT_NEAR(p.y, 0.f, 1e-6f);
            EXPECT_NEAR(p.z, 0.f, 1e-6f);
            EXPECT_NEAR(p.w, 1.f, 1e-6f);
            ExpectNear(a.Inverse() * (a * v), v, 1e-5f);
        }
        for (const Quaternion& b : unit) {
            ExpectNear((a * b) * v, a * (b * v), 1e-5f);
            // The inverse of a product is the product of the inverses, the other way round.
            ExpectSameRotation((a * b).Inverse(), b.Inverse() * a.Inverse());
        }
    }
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Inverse(), Quaternion::identity());
}

TEST(QuaternionTest, AngleAndSlerpFollowTheShortArc) {
    const Quaternion from = Quaternion::AngleAxis(10, Vector3::up());
    const Quaternion to = Quaternion::AngleAxis(100, Vector3::up());
    EXPECT_NEAR(Quaternion::Angle(from, to), 90.f, 1e-3f);
    // The negated quaternion is the same rotation: zero apart, and slerp does not take the long way.
    const Quaternion negTo{-to.x, -to.y, -to.z, -to.w};
    EXPECT_NEAR(Quaternion::Angle(to, negTo), 0.f, 1e-3f);
    struct Case {
        float t;
        float degrees;  // about up
    } cases[] = {{0.f, 10.f}, {0.25f, 32.5f}, {0.5f, 55.f}, {1.f, 100.f}, {-1.f, 10.f}, {2.f, 100.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectSameRotation(Quaternion::Slerp(from, to, c.t), Quaternion::AngleAxis(c.degrees, Vector3::up()));
        ExpectSameRotation(Quaternion::Slerp(from, negTo, c.t),
                           Quaternion::AngleAxis(c.degrees, Vector3::up()));
    }
    // Nearly equal rotations take the blended path; it must still be a unit rotation.
    Quaternion near = Quaternion::Slerp(from, Quaternion::AngleAxis(10.5f, Vector3::up()), 0.5f);
    EXPECT_NEAR(near.x * near.x + near.y * near.y + near.z * near.z + near.w * near.w, 1.f, 1e-6f);
    ExpectSameRotation(near, Quaternion::AngleAxis(10.25f, Vector3::up()));
}

TEST(QuaternionTest, LerpBlendsAlongTheShortArcAndStaysAUnitRotation) {
    // 10 and 100 degrees about up: 45 degrees apart in quaternion space. A normalised blend lands
    // at the angle of the blended vector there, which equals slerp only at the ends and half way.
    const Quaternion from = Quaternion::AngleAxis(10, Vector3::up());
    const Quaternion to = Quaternion::AngleAxis(100, Vector3::up());
    const Quaternion negTo{-to.x, -to.y, -to.z, -to.w};
    auto nlerpDegrees = [](float t) {
        const double half = 45.0 * 3.14159265358979323846 / 180.0;
        return 10.0 + 2.0 * std::atan2(t * std::sin(half), (1.0 - t) + t * std::cos(half)) * 180.0 /
                          3.14159265358979323846;
    };
    struct Case {
        float t;
        double degrees;
    } cases[] = {{0.f, 10.0},  {0.25f, nlerpDegrees(0.25f)},
                 {0.5f, 55.0}, {0.9f, nlerpDegrees(0.9f)},
                 {1.f, 100.0}, {-3.f, 10.0},
                 {7.f, 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        for (Quaternion target : {to, negTo}) {
            Quaternion q = Quaternion::Lerp(from, target, c.t);
            EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.f, 1e-6f);
            ExpectSameRotation(q, Quaternion::AngleAxis(static_cast<float>(c.degrees), Vector3::up()));
        }
    }
    // Not slerp: a quarter of the way it lags the constant-speed path by most of a degree.
    EXPECT_GT(RotationGap(Quaternion::Lerp(from, to, 0.25f), Quaternion::Slerp(from, to, 0.25f)), 0.5);
}

TEST(QuaternionTest, LookRotationPointsForwardWithUpAsNearAsItCan) {
    struct Case {
        Vector3 forward;
        Vector3 up;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}},
        {{1, -2, 3}, {0, 1, 0}},
        {{0, 0, 4}, {1, 1, 0}},
        {{-1, 0.5f, -1}, {0, 1, 0}},
        // Looking straight along up: any up that is square to forward will do, but no NaN.
        {{0, 1, 0}, {0, 1, 0}},
        {{0, -3, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.forward) + " up " + Show(c.up));
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectNear(q * Vector3::forward(), c.forward.normalized(), 1e-5f);
        Vector3 up = q * Vector3::up();
        EXPECT_NEAR(up.magnitude(), 1.f, 1e-5f);
        EXPECT_NEAR(Vector3::Dot(up, c.forward.normalized()), 0.f, 1e-5f);
        // The rotated up leans towards the wanted one, within the plane square to forward.
        Vector3 wanted = c.up - c.forward.normalized() * Vector3::Dot(c.up, c.forward.normalized());
        if (wanted.magnitude() > 1e-3f) ExpectNear(up, wanted.normalized(), 1e-5f);
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

}  // namespace
