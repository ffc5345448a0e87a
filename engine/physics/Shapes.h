#pragma once
// World-space collision shapes, their bounds, the overlap tests between them and ray casts against
// them. Pure geometry: nothing here knows about objects or components.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine::physics {

struct Aabb {
    Vector3 min;
    Vector3 max;

    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    static Aabb FromCenterExtents(Vector3 c, Vector3 e) { return {c - e, c + e}; }
    Aabb Grown(Vector3 by) const { return {min - by, max + by}; }
};

// Overlap() counts shapes a hair apart as touching, so that float rounding does not decide contacts
// between shapes that exactly touch. Bounds that screen pairs before it are grown by this much
// (world units, more than that hair for shapes of everyday size): a screen that is tighter than
// the exact test drops touching pairs, and each pair search would drop different ones.
inline constexpr float kScreenMargin = 1e-3f;

// Column-major rotation matrix; col[i] is the image of the i-th unit axis.
struct Mat3 {
    Vector3 col[3];

    static Mat3 FromQuaternion(Quaternion q) {
        return {{q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()}};
    }
    float At(int row, int column) const { return col[column][row]; }
    Vector3 operator*(Vector3 v) const { return col[0] * v.x + col[1] * v.y + col[2] * v.z; }
    Vector3 TransposeTimes(Vector3 v) const {
        return {Vector3::Dot(col[0], v), Vector3::Dot(col[1], v), Vector3::Dot(col[2], v)};
    }
};

// Position, rotation and per-axis scale of a frame: x maps to position + rotation * (scale * x).
// Shapes under a rotated frame with unequal scale keep their own axes (the scale is applied along
// them), the same approximation lossyScale makes.
struct Affine {
    Vector3 position;
    Quaternion rotation;
    Mat3 matrix = Mat3::FromQuaternion(Quaternion::identity());
    Vector3 scale = Vector3::one();

    static Affine Make(Vector3 p, Quaternion q, Vector3 s) { return {p, q, Mat3::FromQuaternion(q), s}; }
    Vector3 Apply(Vector3 x) const { return position + matrix * Vector3::Scale(scale, x); }
    // The bounds, in this frame, of a world box; conservative.
    Aabb WorldToLocal(const Aabb& world) const;
    // The bounds, in the world, of a box of this frame; conservative.
    Aabb LocalToWorld(const Aabb& local) const;
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule };

// A collider's own description, in its transform's space.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vector3 center;
    Vector3 size = Vector3::one();  // box
    float radius = 0.5f;            // sphere, capsule
    float height = 2.f;             // capsule, end to end
    int direction = 1;              // capsule axis: 0 x, 1 y, 2 z
};

// A shape placed in the world. Only the members of its type are meaningful.
struct WorldShape {
    ShapeType type = ShapeType::Box;
    Vector3 center;      // box and sphere centre, capsule midpoint
    Mat3 axes;           // box axes
    Vector3 half;        // box half extents along its axes
    float radius = 0.f;  // sphere, capsule
    Vector3 a, b;        // capsule segment ends

    Aabb Bounds() const;
};

// The shape of `desc` on a transform with the given local pose under a parent frame.
WorldShape PlaceShape(const ShapeDesc& desc, const Affine& parent, Vector3 localPosition,
                      Quaternion localRotation, Vector3 localScale);
// Bounds of that same shape expressed in the parent frame (exact match of PlaceShape's bounds
// mapped back, so that parent-frame tests never miss what a world test would find).
Aabb ShapeBoundsInParent(const ShapeDesc& desc, const Affine& parent, Vector3 localPosition,
                         Quaternion localRotation, Vector3 localScale);

// True when the shapes touch or overlap.
bool Overlap(const WorldShape& s, const WorldShape& t);

// The entering hit of a ray (unit direction) within maxDistance; a ray that starts inside the shape
// does not hit it.
bool Raycast(const WorldShape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
             Vector3& normal);
// Entering distance of a ray into a box, or false; used for bounds culling too.
bool RayAabb(const Aabb& box, Vector3 origin, Vector3 direction, float maxDistance, float& distance);

// Squared distances used by the tests above.
float SqDistPointObb(Vector3 p, const WorldShape& box);
float SqDistPointSegment(Vector3 p, Vector3 a, Vector3 b);
float SqDistSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2);

}  // namespace engine::physics
