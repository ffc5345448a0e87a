#pragma once
// A 4x4 matrix of floats stored by columns (m[column][row]), acting on column vectors, the layout
// a GL backend uploads as is. View matrices follow the GL convention: the camera looks down -z.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

struct Matrix4x4 {
    float m[4][4] = {{1.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 0.f}, {0.f, 0.f, 0.f, 1.f}};

    static constexpr Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero();
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    // Translation * rotation * scale: a transform's local-to-parent matrix.
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
    // GL projection into clip space; fovDegrees is vertical. Depth maps near..far to -1..1.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Element at row r, column c.
    float Get(int r, int c) const { return m[c][r]; }
    void Set(int r, int c, float v) { m[c][r] = v; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    // Full projective transform with the divide by w.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine part only (no divide), for transform matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;

    Matrix4x4 transpose() const;
    // The zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    float determinant() const;

    bool operator==(const Matrix4x4&) const = default;
};

}  // namespace engine
