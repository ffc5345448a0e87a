/*
 * Checks the matrix type against answers reached another way: points moved by quaternion, scale
 * and offset directly, products of elementary matrices, and clip coordinates worked out from the
 * shape of the view volume. One table of poses and one of points feed the three transform tests,
 * so a row added to either widens them together. Matrices are compared entry by entry and vectors
 * component by component, with looser tolerances where more float operations pile up.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/VectorExpect.h"

#include <string>

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

using math_test::ExpectNear;
using math_test::Show;

// Joins the vector helper of the same name as an overload, so the argument types choose between
// them. It goes on after a mismatch, so one failure report shows the whole pattern of wrong
// entries.
void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float tol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.Get(r, c), b.Get(r, c), tol) << "row " << r << " column " << c;
}

struct Pose {
    const char* what;
    Vector3 t;
    Quaternion q;
    Vector3 s;
};

// No scale here may have a zero component: the inverse test expects inv * m to be the identity,
// which a singular matrix cannot give. The mirrored row is the one with a negative determinant, -1
// * 1 * 1 = -1.
const Pose kPoses[] = {
    {"identity", {0, 0, 0}, Quaternion::identity(), {1, 1, 1}},
    {"moved only", {1, -2, 3}, Quaternion::identity(), {1, 1, 1}},
    {"turned", {0, 0, 0}, Quaternion::Euler(30, 60, 90), {1, 1, 1}},
    {"uneven scale", {0.5f, 0, -4}, Quaternion::Euler(-20, 10, 5), {2, 0.5f, 3}},
    {"mirrored", {-1, 1, 1}, Quaternion::Euler(0, 135, 0), {-1, 1, 1}},
    {"near the pole", {3, 2, 1}, Quaternion::Euler(89.7f, 30, 40), {1.5f, 1.5f, 1.5f}},
};

// The origin shows the translation alone, the three unit points show one column each, and the last
// point mixes all of them with different weights.
const Vector3 kPoints[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -1.2f, 2.f}};

TEST(Matrix4x4Test, TrsPlacesPointsAsScaleThenRotationThenTranslation) {
    for (const Pose& p : kPoses) {
        SCOPED_TRACE(p.what);
        const Matrix4x4 m = Matrix4x4::TRS(p.t, p.q, p.s);
        // The rightmost factor acts first. The uneven, turned pose pins this order, since swapping
        // Rotate and Scale there gives a different matrix.
        ExpectNear(m, Matrix4x4::Translate(p.t) * Matrix4x4::Rotate(p.q) * Matrix4x4::Scale(p.s), 1e-6f);
        for (Vector3 v : kPoints) {
            const Vector3 expected = p.t + p.q * Vector3::Scale(p.s, v);
            ExpectNear(m.MultiplyPoint3x4(v), expected, 1e-5f);
            // An affine matrix has w = 1, so the projective form agrees.
            ExpectNear(m.MultiplyPoint(v), expected, 1e-5f);
            // A direction is not moved.
            ExpectNear(m.MultiplyVector(v), p.q * Vector3::Scale(p.s, v), 1e-5f);
        }
        // Rotation contributes a factor of 1 and translation nothing, so only the scale is left: 2
        // * 0.5 * 3 = 3 for the uneven pose.
        EXPECT_NEAR(m.determinant(), p.s.x * p.s.y * p.s.z, 1e-5f);
    }
}

TEST(Matrix4x4Test, RotateMatchesTheQuaternionAndItsTransposeIsTheInverse) {
    for (const Pose& p : kPoses) {
        SCOPED_TRACE(p.what);
        // Scale and translation must stay out of this matrix, because the transpose equals the
        // inverse only for a pure rotation.
        const Matrix4x4 r = Matrix4x4::Rotate(p.q);
        for (Vector3 v : kPoints) ExpectNear(r.MultiplyVector(v), p.q * v, 1e-5f);
        ExpectNear(r.transpose(), Matrix4x4::Rotate(p.q.Inverse()), 1e-6f);
        ExpectNear(r.transpose() * r, Matrix4x4::identity(), 1e-6f);
        // A quaternion of another length is the same rotation.
        ExpectNear(Matrix4x4::Rotate({p.q.x * 3, p.q.y * 3, p.q.z * 3, p.q.w * 3}), r, 1e-6f);
    }
    Matrix4x4 m;
    // Set takes row then column, while the array is indexed column first, so row 0, column 3 lands
    // in m[3][0]. Only the entry written here is read back, so the checks do not depend on how the
    // other entries start.
    m.Set(0, 3, 7.f);
    EXPECT_EQ(m.m[3][0], 7.f) << "stored by columns";
    EXPECT_EQ(m.transpose().Get(3, 0), 7.f);
}

TEST(Matrix4x4Test, InverseUndoesAndProductsApplyRightToLeft) {
    for (const Pose& a : kPoses) {
        SCOPED_TRACE(a.what);
        const Matrix4x4 m = Matrix4x4::TRS(a.t, a.q, a.s);
        const Matrix4x4 inv = m.inverse();
        // Both orders are checked, since each multiplies different rows and columns and could go
        // wrong alone.
        ExpectNear(inv * m, Matrix4x4::identity(), 1e-5f);
        ExpectNear(m * inv, Matrix4x4::identity(), 1e-5f);
        for (Vector3 v : kPoints) ExpectNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(v)), v, 1e-5f);
        for (const Pose& b : kPoses) {
            const Matrix4x4 n = Matrix4x4::TRS(b.t, b.q, b.s);
            for (Vector3 v : kPoints)
                ExpectNear((m * n).MultiplyPoint3x4(v), m.MultiplyPoint3x4(n.MultiplyPoint3x4(v)), 1e-4f);
            // The inverse of a product reverses the factors, so the inverse of n comes first and
            // inv, kept from the outer loop, last. Two products and an inversion add up rounding,
            // hence the wider tolerance.
            ExpectNear((m * n).inverse(), n.inverse() * inv, 1e-4f);
        }
    }
}

TEST(Matrix4x4Test, SingularMatricesInvertToZero) {
    const Matrix4x4 cases[] = {
        Matrix4x4::Scale({1, 0, 1}),
        Matrix4x4::zero(),
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 0}),
    };
    for (const Matrix4x4& m : cases) {
        // Exact equality is meant to hold even for the turned case: its zero z scale clears a
        // whole column, and every term of the determinant takes a factor from that column.
        EXPECT_EQ(m.determinant(), 0.f);
        // Zero is the agreed answer for a matrix without an inverse, in place of the infinities or
        // NaN that dividing by the determinant would give.
        EXPECT_EQ(m.inverse(), Matrix4x4::zero());
    }
}

TEST(Matrix4x4Test, ProjectionsMapTheViewVolumeOntoTheClipCube) {
    // The camera looks down -z; depth runs -1 at the near plane to 1 at the far one.
    const float fov = 60.f, aspect = 2.f, zNear = 0.5f, zFar = 100.f;
    const Matrix4x4 persp = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // Half the height of the view at distance 1, here tan(30 deg) = 0.577. The top edge at
    // distance d is d times this, and the right edge is that times the aspect.
    const float halfHeight = std::tan(fov * 0.5f * engine::Mathf::Deg2Rad);
    // Depth after the divide at a distance d in front of the camera.
    auto depth = [&](float d) {
        // This is -1 at zNear and 1 at zFar but far from linear between them: at d = 10 it is
        // already 1.0101 - 0.1005 = 0.9095.
        return (zFar + zNear) / (zFar - zNear) - 2.f * zFar * zNear / ((zFar - zNear) * d);
    };
    // The volume is off centre on purpose, with its middle at (-1, 1), so a missing offset in
    // Ortho shows up.
    const float l = -4, r = 2, b = -1, t = 3;
    const Matrix4x4 ortho = Matrix4x4::Ortho(l, r, b, t, zNear, zFar);
    struct Case {
        const char* what;
        const Matrix4x4* m;
        Vector3 view;
        Vector3 clip;
    } cases[] = {
        {"perspective near centre", &persp, {0, 0, -zNear}, {0, 0, -1}},
        {"perspective far centre", &persp, {0, 0, -zFar}, {0, 0, 1}},
        {"perspective top right at near",
         &persp,
         {zNear * halfHeight * aspect, zNear * halfHeight, -zNear},
         {1, 1, -1}},
        {"perspective bottom left at 10",
         &persp,
         {-10 * halfHeight * aspect, -10 * halfHeight, -10},
         {-1, -1, depth(10)}},
        {"perspective half way out", &persp, {2.5f * halfHeight * aspect, 0, -5}, {0.5f, 0, depth(5)}},
        {"ortho near bottom left", &ortho, {l, b, -zNear}, {-1, -1, -1}},
        {"ortho far top right", &ortho, {r, t, -zFar}, {1, 1, 1}},
        {"ortho centre", &ortho, {(l + r) / 2, (b + t) / 2, -(zNear + zFar) / 2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The perspective rows hold only after the divide by w, so this has to be MultiplyPoint
        // and not the 3x4 form.
        ExpectNear(c.m->MultiplyPoint(c.view), c.clip, 1e-4f);
    }
    // Perspective depth grows with distance, so nearer things win the depth test.
    EXPECT_LT(persp.MultiplyPoint({0, 0, -1}).z, persp.MultiplyPoint({0, 0, -2}).z);
    // w carries the distance for the divide.
    EXPECT_NEAR((persp * engine::Vector4{0, 0, -7, 1}).w, 7.f, 1e-6f);
}

}  // namespace
