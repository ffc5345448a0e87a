/*
 * Builds transform and projection matrices, multiplies and inverts them, and applies them to
 * points and directions. The builders start from the identity or from zero() and fill in the
 * entries that differ, either directly as m[column][row] or through Set(row, column). Points and
 * directions go through the Vector4 product and differ in the w they supply and in what they do
 * with the resulting w. inverse() and determinant() share one cofactor routine that works on a
 * flattened double copy.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::zero() {
    // A default matrix is the identity, so the ones on the diagonal have to be cleared too.
    Matrix4x4 r;
    for (auto& col : r.m)
        for (float& v : col) v = 0.f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    // The formulas below hold for unit quaternions only; another length would add scale or skew. A
    // zero quaternion normalises to the identity and so gives no rotation.
    q = q.normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r.Set(0, 0, 1.f - 2.f * (yy + zz));
    r.Set(0, 1, 2.f * (xy - wz));
    r.Set(0, 2, 2.f * (xz + wy));
    r.Set(1, 0, 2.f * (xy + wz));
    r.Set(1, 1, 1.f - 2.f * (xx + zz));
    r.Set(1, 2, 2.f * (yz - wx));
    r.Set(2, 0, 2.f * (xz - wy));
    r.Set(2, 1, 2.f * (yz + wx));
    r.Set(2, 2, 1.f - 2.f * (xx + yy));
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    // Scaling column c by s[c] equals Rotate(q) * Scale(s) without a full matrix product. The
    // translation column is filled afterwards and stays unscaled.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r.m[c][row] *= s[c];
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // Cotangent of half the vertical angle: 90 degrees gives 1, and a narrower view gives a larger
    // factor. The angle and aspect must not be zero, and zNear must differ from zFar.
    float f = 1.f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r = zero();
    r.Set(0, 0, f / aspect);
    r.Set(1, 1, f);
    // With near 1 and far 3 these two entries are -2 and -3. A point at z = -1 gets clip z 2 - 3 =
    // -1 over w 1, which is -1; one at z = -3 gets 6 - 3 = 3 over w 3, which is 1.
    r.Set(2, 2, (zFar + zNear) / (zNear - zFar));
    r.Set(2, 3, 2.f * zFar * zNear / (zNear - zFar));
    // Makes w equal to -z, the distance in front of the camera, so that the later divide shrinks
    // far objects. Entry (3, 3) has to stay 0 for this, hence the start from zero().
    r.Set(3, 2, -1.f);
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    // The identity's last row keeps w at 1, so there is no perspective divide to account for.
    // Opposite planes must differ, since each range is a divisor.
    Matrix4x4 r;
    r.Set(0, 0, 2.f / (right - left));
    r.Set(1, 1, 2.f / (top - bottom));
    r.Set(2, 2, -2.f / (zFar - zNear));
    // The offsets centre each range on 0: left 0 and right 10 give scale 0.2 and offset -1, taking
    // x = 0 to -1 and x = 10 to 1.
    r.Set(0, 3, -(right + left) / (right - left));
    r.Set(1, 3, -(top + bottom) / (top - bottom));
    r.Set(2, 3, -(zFar + zNear) / (zFar - zNear));
    return r;
}

// Entry (row, c) is a row of this matrix times a column of o, so (A * B) * v applies B first and
// then A. The result is built apart from both operands, which makes m = m * m work.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r = zero();
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.f;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = m[0][row] * in[0] + m[1][row] * in[1] + m[2][row] * in[2] + m[3][row] * in[3];
    return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.f};
    // Where w is 0 the point has no finite image; dividing by 1 instead returns the raw
    // coordinates rather than infinities.
    float w = r.w != 0.f ? r.w : 1.f;
    return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    // w is dropped, which is exact for matrices whose last row is (0, 0, 0, 1). Projections need
    // MultiplyPoint.
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.f};
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // A w of 0 cancels the translation column, so only rotation and scale act. The result keeps
    // whatever length the scale gives it.
    Vector4 r = *this * Vector4{v.x, v.y, v.z, 0.f};
    return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
    return r;
}

namespace {
// Cofactor expansion in double: the matrices are small and callers round-trip through them.
void Invert(const double a[16], double out[16], double& det) {
    double inv[16];
    // inv collects the transposed cofactors (the adjugate), laid out as column * 4 + row like the
    // input. The signs alternate in a checkerboard, so a slip in one term corrupts a single entry
    // of the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the cofactors just computed: the first column of the input times the first row of the
    // adjugate.
    det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only a determinant of exactly 0 gives zeros. A nearly singular matrix is still divided
    // through and can yield very large entries.
    for (int i = 0; i < 16; ++i) out[i] = det != 0.0 ? inv[i] / det : 0.0;
}
}  // namespace

Matrix4x4 Matrix4x4::inverse() const {
    double a[16], out[16], det = 0.0;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) a[c * 4 + row] = m[c][row];
    Invert(a, out, det);
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[c][row] = static_cast<float>(out[c * 4 + row]);
    return r;
}

float Matrix4x4::determinant() const {
    double a[16], out[16], det = 0.0;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) a[c * 4 + row] = m[c][row];
    // Runs the full inversion and discards out, so this costs about as much as inverse(). A caller
    // needing both pays twice.
    Invert(a, out, det);
    return static_cast<float>(det);
}

}  // namespace engine
