/*
 * Places collider shapes in the world and answers geometric questions about them. A shape
 * description and its local pose first become either a world shape or bounds in the parent's
 * frame, both from the same scaled sizes so that the two agree. Overlap tests then compare world
 * shapes by separating axes or squared distances, and ray casts return the entry distance and the
 * surface normal. No state is kept between calls. Shape axes and ray directions must have unit
 * length, since projections are read directly as distances.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

// Serves as a floor for divisors, as slack in the overlap tests and as the limit below which a
// segment counts as a point.
constexpr float kTiny = 1e-6f;

float SafeInv(float v) {
    float a = std::fabs(v);
    // A scale of 0 gives 1e6 instead of infinity, which keeps the bounds of flattened objects
    // finite.
    return 1.f / std::max(a, kTiny);
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Picks the larger scale across a capsule's axis: its cross-section stays a circle even when the
// two scales differ.
float MaxOfOthers(Vector3 s, int axis) {
    float m = 0.f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) m = std::max(m, s[i]);
    return m;
}

// The common start of PlaceShape and ShapeBoundsInParent. The centre is still in the parent's
// space, but the sizes are already in world units.
struct Placed {
    Vector3 centerInParent;
    Vector3 worldScale;  // absolute
    int direction;
    float radius;
    float halfSegment;
};

Placed Place(const ShapeDesc& d, const Affine& parent, Vector3 lp, Quaternion lq, Vector3 ls) {
    Placed p;
    p.centerInParent = lp + lq * Vector3::Scale(ls, d.center);
    p.worldScale = Abs(Vector3::Scale(parent.scale, ls));
    // Keeps the direction usable as an index into the scale and the axes.
    p.direction = std::clamp(d.direction, 0, 2);
    p.radius = 0.f;
    p.halfSegment = 0.f;
    if (d.type == ShapeType::Sphere) {
        p.radius = std::fabs(d.radius) * std::max({p.worldScale.x, p.worldScale.y, p.worldScale.z});
    } else if (d.type == ShapeType::Capsule) {
        p.radius = std::fabs(d.radius) * MaxOfOthers(p.worldScale, p.direction);
        float h = std::fabs(d.height) * p.worldScale[p.direction];
        // The height includes both caps, so the radius comes off each half. Radius 0.5, height 2
        // along y and scale (1, 3, 2) give a radius of 1, a height of 6 and a half segment of 2. A
        // capsule shorter than its diameter becomes a sphere.
        p.halfSegment = std::max(0.f, h * 0.5f - p.radius);
    }
    return p;
}

Vector3 BoxHalf(const ShapeDesc& d, Vector3 worldScale) {
    return Abs(Vector3::Scale(d.size, worldScale)) * 0.5f;
}

// Golden-section search for the minimum of a convex function on [0, 1].
template <class F>
float MinimiseConvex(F&& f, float stopBelow) {
    // With this ratio one of the two inner probes lands where the next round needs it, so each
    // round evaluates f just once. Forty rounds shrink the interval to about 4e-9 of its length.
    constexpr float kRatio = 0.61803398875f;
    float lo = 0.f, hi = 1.f;
    float x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    // The ends are sampled here because the probes only approach them, and the minimum often lies
    // at an end.
    float best = std::min({f(0.f), f(1.f), f1, f2});
    // Stops as soon as the value is low enough for the caller's yes or no, so the result may then
    // lie above the true minimum.
    for (int i = 0; i < 40 && best > stopBelow; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kRatio * (hi - lo);
            f1 = f(x1);
            best = std::min(best, f1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kRatio * (hi - lo);
            f2 = f(x2);
            best = std::min(best, f2);
        }
    }
    return best;
}

// Separating axis test: two boxes are apart exactly when their projections on one of 15 axes leave
// a gap. These are the three axes of each box and the nine cross products of their edges. The work
// is done in a's frame, where r holds b's axes and t the offset between the centres.
bool ObbObb(const WorldShape& a, const WorldShape& b) {
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(a.axes.col[i], b.axes.col[j]);
            // Without the slack, rounding on such an axis, where both sides are close to 0, could
            // report a gap between overlapping boxes.
            absR[i][j] = std::fabs(r[i][j]) + kTiny;  // near-parallel edges give a zero cross axis
        }
    Vector3 d = b.center - a.center;
    float t[3] = {Vector3::Dot(d, a.axes.col[0]), Vector3::Dot(d, a.axes.col[1]),
                  Vector3::Dot(d, a.axes.col[2])};
    const Vector3& ha = a.half;
    const Vector3& hb = b.half;
    for (int i = 0; i < 3; ++i) {
        float rb = hb.x * absR[i][0] + hb.y * absR[i][1] + hb.z * absR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha.x * absR[0][j] + ha.y * absR[1][j] + ha.z * absR[2][j];
        // Projects the centre offset on b's axis j using a's coordinates.
        float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(dist) > ra + hb[j]) return false;
    }
    // The nine edge-edge axes a_i x b_j.
    for (int i = 0; i < 3; ++i) {
        // The cross product is perpendicular to a's axis i and b's axis j, so only the other two
        // extents of each box count. It isn't normalised: both sides of the comparison carry the
        // same length factor.
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(dist) > ra + rb) return false;
        }
    }
    return true;
}

bool CapsuleObb(const WorldShape& c, const WorldShape& box) {
    float r2 = c.radius * c.radius;
    Vector3 ab = c.b - c.a;
    // The squared distance to a convex box is convex along the segment, as the search requires.
    // Reaching the squared radius already proves contact.
    float best = MinimiseConvex([&](float s) { return SqDistPointObb(c.a + ab * s, box); }, r2);
    return best <= r2 + kTiny;
}

bool RaySphere(Vector3 o, Vector3 dir, Vector3 c, float r, float& t) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, dir);
    float cc = Vector3::Dot(m, m) - r * r;
    if (cc <= 0.f) return false;  // starts inside
    // The centre isn't ahead of a ray that starts outside, so there is nothing to enter.
    if (b > 0.f) return false;
    float disc = b * b - cc;
    if (disc < 0.f) return false;
    // The nearer root is the entry. From z = -5 along +z towards a unit sphere at the origin, b is
    // -5, cc is 24 and disc is 1, so t is 4.
    t = -b - std::sqrt(disc);
    return true;
}

}  // namespace

Aabb Affine::WorldToLocal(const Aabb& world) const {
    Vector3 c = world.center(), e = world.extents();
    Vector3 lc = matrix.TransposeTimes(c - position);
    Vector3 out;
    for (int k = 0; k < 3; ++k) {
        const Vector3& col = matrix.col[k];
        float inv = SafeInv(scale[k]);
        lc[k] *= inv;
        // Summing the absolute projections gives the tightest box around the turned one. Dividing
        // by the scale then brings it into the frame's units.
        out[k] = (std::fabs(col.x) * e.x + std::fabs(col.y) * e.y + std::fabs(col.z) * e.z) * inv;
    }
    return Aabb::FromCenterExtents(lc, out);
}

Aabb Affine::LocalToWorld(const Aabb& local) const {
    Vector3 c = Apply(local.center());
    Vector3 e = Vector3::Scale(Abs(scale), local.extents());
    Vector3 out;
    // A box with half extents of 1 in x and y, turned 45 degrees about z, gets about 1.414 in
    // both.
    for (int k = 0; k < 3; ++k)
        out[k] = std::fabs(matrix.col[0][k]) * e.x + std::fabs(matrix.col[1][k]) * e.y +
                 std::fabs(matrix.col[2][k]) * e.z;
    return Aabb::FromCenterExtents(c, out);
}

Aabb WorldShape::Bounds() const {
    switch (type) {
        case ShapeType::Box: {
            Vector3 e;
            for (int k = 0; k < 3; ++k)
                e[k] = std::fabs(axes.col[0][k]) * half.x + std::fabs(axes.col[1][k]) * half.y +
                       std::fabs(axes.col[2][k]) * half.z;
            return Aabb::FromCenterExtents(center, e);
        }
        case ShapeType::Sphere:
            return Aabb::FromCenterExtents(center, Vector3(radius, radius, radius));
        case ShapeType::Capsule: {
            Vector3 r(radius, radius, radius);
            // The box around the two end points, grown by the radius, encloses both caps and the
            // side.
            return {Vector3::Min(a, b) - r, Vector3::Max(a, b) + r};
        }
    }
    return {};
}

WorldShape PlaceShape(const ShapeDesc& d, const Affine& parent, Vector3 lp, Quaternion lq, Vector3 ls) {
    Placed p = Place(d, parent, lp, lq, ls);
    WorldShape s;
    s.type = d.type;
    s.center = parent.Apply(p.centerInParent);
    // Only rotations enter the axes, never scale, so they keep the unit length that the overlap
    // and ray tests need.
    s.axes = Mat3::FromQuaternion(parent.rotation * lq);
    s.radius = p.radius;
    if (d.type == ShapeType::Box) {
        s.half = BoxHalf(d, p.worldScale);
    } else if (d.type == ShapeType::Capsule) {
        Vector3 axis = s.axes.col[p.direction] * p.halfSegment;
        s.a = s.center - axis;
        s.b = s.center + axis;
    }
    return s;
}

// Sizes are taken in world units and divided by the parent's scale, so that LocalToWorld restores
// them. A sphere of radius 0.5 under a parent scaled (2, 1, 1) has a world radius of 1, hence
// extents of (0.5, 1, 1) here.
Aabb ShapeBoundsInParent(const ShapeDesc& d, const Affine& parent, Vector3 lp, Quaternion lq, Vector3 ls) {
    Placed p = Place(d, parent, lp, lq, ls);
    Mat3 rl = Mat3::FromQuaternion(lq);
    Vector3 e;
    for (int k = 0; k < 3; ++k) {
        float inv = SafeInv(parent.scale[k]);
        switch (d.type) {
            case ShapeType::Box: {
                Vector3 h = BoxHalf(d, p.worldScale);
                e[k] = (std::fabs(rl.At(k, 0)) * h.x + std::fabs(rl.At(k, 1)) * h.y +
                        std::fabs(rl.At(k, 2)) * h.z) *
                       inv;
                break;
            }
            case ShapeType::Sphere:
                e[k] = p.radius * inv;
                break;
            case ShapeType::Capsule:
                e[k] = (std::fabs(rl.At(k, p.direction)) * p.halfSegment + p.radius) * inv;
                break;
        }
    }
    return Aabb::FromCenterExtents(p.centerInParent, e);
}

float SqDistPointObb(Vector3 p, const WorldShape& box) {
    Vector3 d = p - box.center;
    float sq = 0.f;
    for (int i = 0; i < 3; ++i) {
        float dist = Vector3::Dot(d, box.axes.col[i]);
        // Only the part beyond a face counts, so a point inside the box gives 0. A point 3 away
        // along one axis, with a half extent of 1, adds 4.
        float excess = std::fabs(dist) - box.half[i];
        if (excess > 0.f) sq += excess * excess;
    }
    return sq;
}

float SqDistPointSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // A segment of zero length is treated as its start point, which avoids dividing by 0.
    float t = len2 > 0.f ? std::clamp(Vector3::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).sqrMagnitude();
}

float SqDistSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Vector3::Dot(d2, r);
    float s = 0.f, t = 0.f;
    // Segments that have shrunk to points are handled first, since the general case divides by
    // both squared lengths.
    if (a <= kTiny && e <= kTiny) return r.sqrMagnitude();
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            float b = Vector3::Dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments have no single closest pair, so s starts at 0 and the steps below
            // find the matching t.
            s = denom > 0.f ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            // When t falls off the second segment, it is pinned to that end and s is solved again
            // for the fixed point. Keeping the old s could overstate the distance.
            if (t < 0.f) {
                t = 0.f;
                s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1.f) {
                t = 1.f;
                s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrMagnitude();
}

bool Overlap(const WorldShape& s, const WorldShape& t) {
    // Ordering the types leaves six pairings to handle. The call recurses at most once, because
    // the swapped types are in order.
    if (s.type > t.type) return Overlap(t, s);  // Box < Sphere < Capsule
    switch (s.type) {
        case ShapeType::Box:
            switch (t.type) {
                case ShapeType::Box:
                    return ObbObb(s, t);
                case ShapeType::Sphere:
                    // The slack is added to a squared distance: for a radius of 1 it allows a gap
                    // of about 5e-7, and for a radius near 0 up to 1e-3.
                    return SqDistPointObb(t.center, s) <= t.radius * t.radius + kTiny;
                case ShapeType::Capsule:
                    return CapsuleObb(t, s);
            }
            break;
        case ShapeType::Sphere:
            if (t.type == ShapeType::Sphere) {
                float r = s.radius + t.radius;
                return (s.center - t.center).sqrMagnitude() <= r * r + kTiny;
            } else {
                float r = s.radius + t.radius;
                return SqDistPointSegment(s.center, t.a, t.b) <= r * r + kTiny;
            }
        case ShapeType::Capsule: {
            float r = s.radius + t.radius;
            return SqDistSegmentSegment(s.a, s.b, t.a, t.b) <= r * r + kTiny;
        }
    }
    return false;
}

bool RayAabb(const Aabb& box, Vector3 o, Vector3 dir, float maxDistance, float& distance) {
    // Starting at 0 makes a ray that begins inside hit at distance 0. Culling relies on this, as a
    // ray can start within a shape's bounds yet outside the shape.
    float tmin = 0.f, tmax = maxDistance;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it misses unless it starts
        // between them.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (o[i] < box.min[i] || o[i] > box.max[i]) return false;
            continue;
        }
        float inv = 1.f / dir[i];
        float t1 = (box.min[i] - o[i]) * inv, t2 = (box.max[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}

bool Raycast(const WorldShape& s, Vector3 o, Vector3 dir, float maxDistance, float& distance,
             Vector3& normal) {
    switch (s.type) {
        case ShapeType::Box: {
            Vector3 lo = s.axes.TransposeTimes(o - s.center);
            Vector3 ld = s.axes.TransposeTimes(dir);
            // Unlike in RayAabb, the entry may be negative here, which is how a start inside the
            // box is told apart and rejected below.
            float tmin = -std::numeric_limits<float>::infinity(), tmax = maxDistance;
            int hitAxis = -1;
            float hitSign = 0.f;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(ld[i]) < 1e-12f) {
                    if (std::fabs(lo[i]) > s.half[i]) return false;
                    continue;
                }
                float inv = 1.f / ld[i];
                float t1 = (-s.half[i] - lo[i]) * inv, t2 = (s.half[i] - lo[i]) * inv;
                // Moving along the positive axis, a ray enters through the negative face, so the
                // normal points backwards. The swap marks the opposite case.
                float sign = -1.f;
                if (t1 > t2) {
                    std::swap(t1, t2);
                    sign = 1.f;
                }
                // The latest entry over the three axes is where the ray enters the box, and its
                // axis gives the normal.
                if (t1 > tmin) {
                    tmin = t1;
                    hitAxis = i;
                    hitSign = sign;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            if (hitAxis < 0 || tmin < 0.f) return false;  // starts inside, or the box is behind
            distance = tmin;
            normal = s.axes.col[hitAxis] * hitSign;
            return true;
        }
        case ShapeType::Sphere: {
            float t;
            if (!RaySphere(o, dir, s.center, s.radius, t) || t > maxDistance) return false;
            distance = t;
            normal = (o + dir * t - s.center).normalized();
            return true;
        }
        case ShapeType::Capsule: {
            // Must come before the cap tests: a ray starting in the middle of the capsule is
            // outside both end spheres and would otherwise report entering one from within.
            if (SqDistPointSegment(o, s.a, s.b) <= s.radius * s.radius) return false;
            float best = std::numeric_limits<float>::infinity();
            Vector3 axis = s.b - s.a;
            float len = axis.magnitude();
            if (len > kTiny) {
                Vector3 u = axis / len;
                Vector3 m = o - s.a;
                // Removing the part along the axis reduces the side to a ray against a circle. The
                // remaining direction is shorter than 1, hence the full quadratic.
                Vector3 mp = m - u * Vector3::Dot(m, u);
                Vector3 np = dir - u * Vector3::Dot(dir, u);
                float qa = np.sqrMagnitude(), qb = 2.f * Vector3::Dot(mp, np),
                      qc = mp.sqrMagnitude() - s.radius * s.radius;
                float disc = qb * qb - 4.f * qa * qc;
                // A ray along the axis leaves qa near 0 and can only enter through a cap.
                if (qa > 1e-12f && disc >= 0.f) {
                    float t = (-qb - std::sqrt(disc)) / (2.f * qa);
                    float along = Vector3::Dot(m + dir * t, u);
                    // The quadratic describes an endless cylinder, so hits beyond either end of
                    // the segment are dropped.
                    if (t >= 0.f && along >= 0.f && along <= len) best = t;
                }
            }
            // Taking the smallest distance discards entries into an end sphere that lie inside the
            // capsule, since the side was crossed earlier.
            for (Vector3 c : {s.a, s.b}) {
                float t;
                if (RaySphere(o, dir, c, s.radius, t)) best = std::min(best, t);
            }
            if (!(best <= maxDistance)) return false;
            distance = best;
            Vector3 p = o + dir * best;
            Vector3 ab = s.b - s.a;
            float len2 = ab.sqrMagnitude();
            float k = len2 > 0.f ? std::clamp(Vector3::Dot(p - s.a, ab) / len2, 0.f, 1.f) : 0.f;
            // The normal points away from the nearest point of the segment, which suits the side
            // and the caps alike.
            normal = (p - (s.a + ab * k)).normalized();
            return true;
        }
    }
    return false;
}

}  // namespace engine::physics
