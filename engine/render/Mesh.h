#pragma once
// Triangle meshes, and the built-in primitive shapes in their usual sizes: a unit cube, a sphere of
// diameter 1, a capsule and a cylinder 2 high with radius 0.5, a 10 x 10 plane facing up and a
// 1 x 1 quad facing the default camera (towards -z).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/render/ResourceId.h"

namespace engine {

enum class PrimitiveType : int { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Mesh;

// One mesh placed by a matrix, for Mesh::Combine.
struct CombineInstance {
    const Mesh* mesh = nullptr;
    Matrix4x4 transform;
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    // Three vertex indices per triangle, counter-clockwise seen from the front.
    std::vector<uint32_t> triangles;

    const Bounds& bounds() const { return m_bounds; }
    // Call after changing the vertices.
    void RecalculateBounds();
    // Bumped by RecalculateBounds and MarkChanged; a backend re-uploads on change.
    uint32_t version() const { return m_version; }
    void MarkChanged() { ++m_version; }
    // Unique in the process (a copy gets its own); backends key their copies by it.
    uint64_t uid() const { return m_id.value(); }

    // The shared mesh of a primitive, built once per process. Treat it as read-only.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // A fresh mesh of the shape, for callers that want to change it.
    static std::shared_ptr<Mesh> BuildPrimitive(PrimitiveType type);
    // The meshes merged into one, each moved by its matrix (normals by the inverse transpose), so
    // that many still pieces draw as one.
    static std::shared_ptr<Mesh> Combine(const std::vector<CombineInstance>& parts, std::string name = {});
    // A lighter copy to draw far away: the vertices that share a cube of the given size (and face
    // about the same way) become one, at their average, and triangles left without area go. No
    // vertex moves more than the cube's diagonal; a size of 0 or less gives a plain copy.
    std::shared_ptr<Mesh> Simplified(float cellSize) const;

private:
    Bounds m_bounds;
    uint32_t m_version = 0;
    ResourceId m_id;
};

}  // namespace engine
