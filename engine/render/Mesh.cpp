/*
 * Builds the primitive shapes, merges placed meshes into one and thins a mesh for distant drawing.
 * The shape builders append to the mesh they are given, so a cylinder's side and caps can follow
 * one another, each indexing from the vertex count it finds. BuildPrimitive picks the builder, and
 * Primitive keeps one shared result per shape. Combine and Simplified write to a new mesh and end
 * in RecalculateBounds (except for a plain copy), since bounds and version do not follow the
 * vertex list by themselves.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/math/Mathf.h"

namespace engine {

// The box starts from the first vertex, not from zero, so a mesh lying away from the origin does
// not get the origin in its box.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        m_bounds = Bounds{};
    } else {
        Vector3 lo = vertices[0], hi = vertices[0];
        for (const Vector3& v : vertices) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        m_bounds.SetMinMax(lo, hi);
    }
    ++m_version;
}

namespace {
constexpr int kSegments = 24;  // around the axis of round shapes
constexpr int kRings = 16;     // from pole to pole of a sphere

uint32_t Add(Mesh& m, Vector3 p, Vector3 n, Vector2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

// A quad a-b-c-d counter-clockwise seen from the front.
void Quad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(m, a, b, c);
    Tri(m, a, c, d);
}

// Corners are not shared between faces, as each face needs its own normal: 6 faces of 4 vertices
// give 24 vertices and 36 indices.
void BuildCube(Mesh& m) {
    // Each face: its normal and two in-plane axes u, v with u x v = normal.
    const std::array<std::array<Vector3, 3>, 6> faces = {{
        {Vector3::right(), Vector3::back(), Vector3::up()},
        {Vector3::left(), Vector3::forward(), Vector3::up()},
        {Vector3::up(), Vector3::right(), Vector3::back()},
        {Vector3::down(), Vector3::right(), Vector3::forward()},
        {Vector3::forward(), Vector3::right(), Vector3::up()},
        {Vector3::back(), Vector3::left(), Vector3::up()},
    }};
    for (const auto& f : faces) {
        Vector3 n = f[0], u = f[1], v = f[2];
        Vector3 c = n * 0.5f;
        // u x v must point along n for counter-clockwise winding.
        if (Vector3::Dot(Vector3::Cross(u, v), n) < 0.f) u = -u;
        uint32_t a = Add(m, c - u * 0.5f - v * 0.5f, n, {0.f, 0.f});
        uint32_t b = Add(m, c + u * 0.5f - v * 0.5f, n, {1.f, 0.f});
        uint32_t d = Add(m, c + u * 0.5f + v * 0.5f, n, {1.f, 1.f});
        uint32_t e = Add(m, c - u * 0.5f + v * 0.5f, n, {0.f, 1.f});
        Quad(m, a, b, d, e);
    }
}

// A grid of (cols + 1) x (rows + 1) vertices over a surface given by pos(s, t), s and t in [0, 1];
// the surface's front is the side of d(pos)/ds x d(pos)/dt.
template <class Pos, class Nrm>
void Grid(Mesh& m, int cols, int rows, Pos pos, Nrm nrm) {
    // Taken before the first Add, so that a grid appended after other parts indexes its own
    // vertices.
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            // Both ends are included: on a closed shape the last column repeats the first one's
            // position with s = 1 instead of 0, so the texture does not run backwards across the
            // seam.
            float s = static_cast<float>(c) / cols, t = static_cast<float>(r) / rows;
            Add(m, pos(s, t), nrm(s, t), {s, t});
        }
    // Vertices lie row by row. With cols = 24, column 2 of row 1 is base + 27.
    auto idx = [&](int c, int r) { return base + static_cast<uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) Quad(m, idx(c, r), idx(c + 1, r), idx(c + 1, r + 1), idx(c, r + 1));
}

Vector3 Around(float s) {
    // Counter-clockwise seen from above, so that a side grid with t going up faces outwards.
    float a = -s * 2.f * Mathf::PI;
    return {std::cos(a), 0.f, std::sin(a)};
}

// A halfCylinder of 0 leaves out the straight part, and the caps meet at the equator, each with
// its own ring there. At a pole the ring shrinks to a point, so one triangle of each quad there
// has practically no area.
void BuildSphereLike(Mesh& m, float radius, float halfCylinder) {
    // Lower cap, optional straight part, upper cap: rings of latitude from -90 to 90 degrees.
    auto ringPos = [&](float s, float lat, float yOffset) {
        Vector3 dir = Around(s) * std::cos(lat) + Vector3::up() * std::sin(lat);
        return dir * radius + Vector3::up() * yOffset;
    };
    auto ringNrm = [&](float s, float lat) {
        return Around(s) * std::cos(lat) + Vector3::up() * std::sin(lat);
    };
    int half = kRings / 2;
    Grid(
        m, kSegments, half,
        [&](float s, float t) { return ringPos(s, (t - 1.f) * Mathf::PI * 0.5f, -halfCylinder); },
        [&](float s, float t) { return ringNrm(s, (t - 1.f) * Mathf::PI * 0.5f); });
    if (halfCylinder > 0.f)
        Grid(
            m, kSegments, 1,
            [&](float s, float t) {
                // t * 2 - 1 maps 0..1 to -1..1: with halfCylinder 0.5 the side spans y = -0.5 to
                // 0.5, where the caps' equators lie.
                return Around(s) * radius + Vector3::up() * (t * 2.f - 1.f) * halfCylinder;
            },
            [&](float s, float) { return Around(s); });
    Grid(
        m, kSegments, half, [&](float s, float t) { return ringPos(s, t * Mathf::PI * 0.5f, halfCylinder); },
        [&](float s, float t) { return ringNrm(s, t * Mathf::PI * 0.5f); });
}

// The rim has its own vertices with the flat normal, apart from the side's, which keeps the edge
// of a cylinder sharp when lit.
void Disc(Mesh& m, float y, bool up) {
    Vector3 n = up ? Vector3::up() : Vector3::down();
    uint32_t centre = Add(m, {0.f, y, 0.f}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i < kSegments; ++i) {
        Vector3 d = Around(static_cast<float>(i) / kSegments);
        Add(m, d * 0.5f + Vector3{0.f, y, 0.f}, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    for (int i = 0; i < kSegments; ++i) {
        // The modulo closes the fan: after rim vertex 23 comes vertex 0 again.
        uint32_t a = first + static_cast<uint32_t>(i), b = first + static_cast<uint32_t>((i + 1) % kSegments);
        // Around() turns counter-clockwise seen from above, and so does centre-a-b.
        if (up)
            Tri(m, centre, a, b);
        else
            Tri(m, centre, b, a);
    }
}

void BuildCylinder(Mesh& m) {
    Grid(
        m, kSegments, 1, [](float s, float t) { return Around(s) * 0.5f + Vector3::up() * (t * 2.f - 1.f); },
        [](float s, float) { return Around(s); });
    Disc(m, 1.f, true);
    Disc(m, -1.f, false);
}

void BuildPlane(Mesh& m) {
    Grid(
        m, 10, 10,
        [](float s, float t) {
            // z falls as t grows so that the front, d/ds x d/dt, is up; with z rising the plane
            // would face down.
            return Vector3{s * 10.f - 5.f, 0.f, 5.f - t * 10.f};
        },
        [](float, float) { return Vector3::up(); });
}

void BuildQuad(Mesh& m) {
    uint32_t a = Add(m, {-0.5f, -0.5f, 0.f}, Vector3::back(), {0.f, 0.f});
    uint32_t b = Add(m, {0.5f, -0.5f, 0.f}, Vector3::back(), {1.f, 0.f});
    uint32_t c = Add(m, {0.5f, 0.5f, 0.f}, Vector3::back(), {1.f, 1.f});
    uint32_t d = Add(m, {-0.5f, 0.5f, 0.f}, Vector3::back(), {0.f, 1.f});
    // Counter-clockwise seen from -z.
    Quad(m, a, d, c, b);
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Combine(const std::vector<CombineInstance>& parts, std::string name) {
    auto out = std::make_shared<Mesh>();
    out->name = std::move(name);
    size_t vertices = 0, indices = 0;
    for (const CombineInstance& p : parts)
        if (p.mesh) {
            vertices += p.mesh->vertices.size();
            indices += p.mesh->triangles.size();
        }
    out->vertices.reserve(vertices);
    out->normals.reserve(vertices);
    out->uv.reserve(vertices);
    out->triangles.reserve(indices);
    for (const CombineInstance& p : parts) {
        if (!p.mesh) continue;
        const Mesh& m = *p.mesh;
        const uint32_t base = static_cast<uint32_t>(out->vertices.size());
        const Matrix4x4& a = p.transform;
        // Normals go through the inverse transpose of the 3 x 3 part: its cofactor matrix, up to a
        // scale that the normalisation removes (the sign follows the determinant).
        Vector3 c0{a.m[1][1] * a.m[2][2] - a.m[2][1] * a.m[1][2],
                   a.m[2][1] * a.m[0][2] - a.m[0][1] * a.m[2][2],
                   a.m[0][1] * a.m[1][2] - a.m[1][1] * a.m[0][2]};
        Vector3 c1{a.m[2][0] * a.m[1][2] - a.m[1][0] * a.m[2][2],
                   a.m[0][0] * a.m[2][2] - a.m[2][0] * a.m[0][2],
                   a.m[1][0] * a.m[0][2] - a.m[0][0] * a.m[1][2]};
        Vector3 c2{a.m[1][0] * a.m[2][1] - a.m[2][0] * a.m[1][1],
                   a.m[2][0] * a.m[0][1] - a.m[0][0] * a.m[2][1],
                   a.m[0][0] * a.m[1][1] - a.m[1][0] * a.m[0][1]};
        // Negative for a mirroring matrix. With a scale of (-1, 1, 1) det is -1 and the cofactors
        // leave the normal (1, 0, 0) unchanged; the sign turns it to (-1, 0, 0), where it faces
        // after mirroring.
        const float det = a.m[0][0] * c0.x + a.m[1][0] * c0.y + a.m[2][0] * c0.z;
        const float sign = det < 0.f ? -1.f : 1.f;
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            out->vertices.push_back(a.MultiplyPoint3x4(m.vertices[i]));
            // A missing normal is passed over here; the size check after the loops then clears the
            // normals of the whole result.
            if (i < m.normals.size()) {
                const Vector3 n = m.normals[i];
                // c0, c1, c2 are the cofactor matrix's rows, which is det times the inverse transpose.
                Vector3 t{Vector3::Dot(c0, n), Vector3::Dot(c1, n), Vector3::Dot(c2, n)};
                out->normals.push_back((t * sign).normalized());
            }
            if (i < m.uv.size()) out->uv.push_back(m.uv[i]);
        }
        // Indices count from the part's own first vertex: for a second cube after a first, index 0
        // becomes 24.
        for (uint32_t t : m.triangles) out->triangles.push_back(base + t);
    }
    // A part without normals or coordinates leaves the lists unusable rather than misaligned.
    if (out->normals.size() != out->vertices.size()) out->normals.clear();
    if (out->uv.size() != out->vertices.size()) out->uv.clear();
    out->RecalculateBounds();
    return out;
}

std::shared_ptr<Mesh> Mesh::Simplified(float cell) const {
    auto out = std::make_shared<Mesh>();
    out->name = name;
    const size_t n = vertices.size();
    const bool hasNormals = normals.size() == n, hasUv = uv.size() == n;
    // Written so that a NaN size also ends in the copy.
    if (!(cell > 0.f)) {
        *out = *this;  // the copy keeps its own id
        return out;
    }
    // A vertex's cluster: its cube, and the axis its normal leans along most (so that the faces of
    // a box or a cylinder's cap keep their own normals).
    auto axisOf = [](Vector3 v) {
        // Gives 0 to 5 for +x, -x, +y, -y, +z, -z. On a tie x goes before y and y before z, so (1,
        // 1, 0) gives 0.
        const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
        if (ax >= ay && ax >= az) return v.x < 0.f ? 1 : 0;
        if (ay >= az) return v.y < 0.f ? 3 : 2;
        return v.z < 0.f ? 5 : 4;
    };
    // The cubes are counted from the low corner of the stored bounds, so these must be current: a
    // vertex below that corner is clamped into cube 0 of the axis.
    const Vector3 low = m_bounds.min();
    std::unordered_map<uint64_t, uint32_t> clusters;
    clusters.reserve(n);
    std::vector<uint32_t> remap(n);
    std::vector<int> members;
    for (size_t i = 0; i < n; ++i) {
        // With low.x = -0.5 and a cell of 0.25, x = 0.3 gives 3.2, hence cube 3.
        const Vector3 p = (vertices[i] - low) / cell;
        const auto cx = static_cast<uint64_t>(std::max(0.f, std::floor(p.x))) & 0xFFFFF;
        const auto cy = static_cast<uint64_t>(std::max(0.f, std::floor(p.y))) & 0xFFFFF;
        const auto cz = static_cast<uint64_t>(std::max(0.f, std::floor(p.z))) & 0xFFFFF;
        const uint64_t facing = hasNormals ? static_cast<uint64_t>(axisOf(normals[i])) : 0;
        // The fields sit side by side: facing in bits 0 to 2, then twenty bits each for z, y and
        // x. The masks stop an axis from spilling into its neighbour.
        const uint64_t key = (cx << 43) | (cy << 23) | (cz << 3) | facing;
        auto [it, added] = clusters.emplace(key, static_cast<uint32_t>(out->vertices.size()));
        if (added) {
            out->vertices.push_back(Vector3::zero());
            if (hasNormals) out->normals.push_back(Vector3::zero());
            // The first vertex's coordinate stands for the cluster and is not averaged: 0 and 1
            // from the two sides of a seam would average to the middle of the texture.
            if (hasUv) out->uv.push_back(uv[i]);
            members.push_back(0);
        }
        const uint32_t c = it->second;
        remap[i] = c;
        out->vertices[c] = out->vertices[c] + vertices[i];
        if (hasNormals) out->normals[c] = out->normals[c] + normals[i];
        ++members[c];
    }
    for (size_t c = 0; c < out->vertices.size(); ++c) {
        out->vertices[c] = out->vertices[c] / static_cast<float>(members[c]);
        if (hasNormals) out->normals[c] = out->normals[c].normalized();
    }
    out->triangles.reserve(triangles.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        // remap has n entries, so a triangle with an index past them must go before the lookup.
        if (triangles[t] >= n || triangles[t + 1] >= n || triangles[t + 2] >= n) continue;
        const uint32_t a = remap[triangles[t]], b = remap[triangles[t + 1]], c = remap[triangles[t + 2]];
        // Two corners in one cluster leave only a line or a point.
        if (a == b || b == c || a == c) continue;
        out->triangles.insert(out->triangles.end(), {a, b, c});
    }
    out->RecalculateBounds();
    return out;
}

std::shared_ptr<Mesh> Mesh::BuildPrimitive(PrimitiveType type) {
    auto m = std::make_shared<Mesh>();
    switch (type) {
        case PrimitiveType::Sphere:
            m->name = "Sphere";
            BuildSphereLike(*m, 0.5f, 0.f);
            break;
        case PrimitiveType::Capsule:
            m->name = "Capsule";
            BuildSphereLike(*m, 0.5f, 0.5f);
            break;
        case PrimitiveType::Cylinder:
            m->name = "Cylinder";
            BuildCylinder(*m);
            break;
        case PrimitiveType::Cube:
            m->name = "Cube";
            BuildCube(*m);
            break;
        case PrimitiveType::Plane:
            m->name = "Plane";
            BuildPlane(*m);
            break;
        case PrimitiveType::Quad:
            m->name = "Quad";
            BuildQuad(*m);
            break;
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::array<std::shared_ptr<Mesh>, 6> cache;
    auto i = static_cast<size_t>(type);
    // The shape's number is its slot, so a new shape needs a larger array too. A value outside it
    // (a negative one becomes huge in the cast) gives null, where BuildPrimitive returns an empty
    // mesh.
    if (i >= cache.size()) return nullptr;
    if (!cache[i]) cache[i] = BuildPrimitive(type);
    return cache[i];
}

}  // namespace engine
