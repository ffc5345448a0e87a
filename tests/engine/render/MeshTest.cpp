// Meshes merged into one keep every piece's place and facing.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

TEST(Meshes, CombinedMeshesKeepEveryPiecesPlaceAndFacing) {
    auto cube = Mesh::Primitive(PrimitiveType::Cube);
    // The first placement stretches without turning, the second turns and scales unevenly, and the
    // third has x scale -1, which mirrors the cube. Between them they catch a merge that handles
    // only rigid moves.
    const Matrix4x4 placements[] = {
        Matrix4x4::TRS({1.f, 0.f, 0.f}, Quaternion::identity(), {2.f, 1.f, 1.f}),
        Matrix4x4::TRS({0.f, 3.f, 0.f}, Quaternion::Euler(20.f, 35.f, 50.f), {1.f, 4.f, 0.5f}),
        Matrix4x4::TRS({0.f, 0.f, -2.f}, Quaternion::Euler(0.f, 90.f, 0.f), {-1.f, 1.f, 1.f}),
    };
    std::vector<CombineInstance> parts;
    for (const Matrix4x4& m : placements) parts.push_back({cube.get(), m});
    auto combined = Mesh::Combine(parts, "three");
    ASSERT_EQ(combined->vertices.size(), cube->vertices.size() * 3);
    ASSERT_EQ(combined->triangles.size(), cube->triangles.size() * 3);
    for (size_t p = 0; p < 3; ++p) {
        // Normals go through the inverse transpose, because under an uneven scale such as (1, 4,
        // 0.5) the plain matrix would tilt them off the surface. The result is not of unit length,
        // so it is normalized before the comparison.
        const Matrix4x4 normals = placements[p].inverse().transpose();
        for (size_t i = 0; i < cube->vertices.size(); ++i) {
            // Pieces are laid out in the order of the parts list: with n vertices per cube, vertex
            // 5 of the third piece is at 2n + 5.
            size_t k = p * cube->vertices.size() + i;
            EXPECT_LT((combined->vertices[k] - placements[p].MultiplyPoint3x4(cube->vertices[i])).magnitude(),
                      1e-5f);
            Vector3 expect = normals.MultiplyVector(cube->normals[i]).normalized();
            EXPECT_LT((combined->normals[k] - expect).magnitude(), 1e-4f) << "piece " << p << " vertex " << i;
        }
        // Each piece's indices must be shifted by the vertices that precede it, or all pieces
        // would draw the first one's vertices.
        for (size_t t = 0; t < cube->triangles.size(); ++t)
            EXPECT_EQ(combined->triangles[p * cube->triangles.size() + t],
                      cube->triangles[t] + p * cube->vertices.size());
    }
}

// A lighter copy keeps the shape: fewer triangles, every vertex near where the original's were, all
// indices in range, normals still facing out; a box is left whole since its corners are far apart.
TEST(Meshes, SimplifiedMeshIsLighterAndKeepsItsShape) {
    struct Case {
        PrimitiveType type;
        float cell;
        bool lighter;
    };
    // The last case has a cell of 0, which must leave the triangle count as it was.
    const Case cases[] = {
        {PrimitiveType::Sphere, 0.15f, true},  {PrimitiveType::Capsule, 0.2f, true},
        {PrimitiveType::Cylinder, 0.2f, true}, {PrimitiveType::Cube, 0.1f, false},
        {PrimitiveType::Sphere, 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto original = Mesh::Primitive(c.type);
        auto light = original->Simplified(c.cell);
        ASSERT_EQ(light->normals.size(), light->vertices.size());
        if (c.lighter)
            EXPECT_LT(light->triangles.size(), original->triangles.size() * 3 / 4);
        else
            EXPECT_EQ(light->triangles.size(), original->triangles.size());
        EXPECT_NE(light->uid(), original->uid());
        for (uint32_t i : light->triangles) ASSERT_LT(i, light->vertices.size());
        // With a cell of 0.2 a vertex may be up to 0.3601 from the nearest original one. With a
        // cell of 0 only the rounding allowance of 0.0001 is left.
        const float reach = c.cell * 1.8f + 1e-4f;
        for (size_t i = 0; i < light->vertices.size(); ++i) {
            float nearest = 1e9f;
            for (const Vector3& v : original->vertices)
                nearest = std::min(nearest, (v - light->vertices[i]).magnitude());
            EXPECT_LE(nearest, reach);
            // Every shape here is convex about its centre: a normal points away from it.
            EXPECT_GT(Vector3::Dot(light->normals[i], light->vertices[i] - original->bounds().center), 0.f);
        }
        // Only growth is bounded, by the same reach on each axis; a shape that shrinks passes this
        // check.
        const Vector3 grown = original->bounds().extents + Vector3::one() * reach;
        for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(light->bounds().extents[a]), grown[a]);
    }
}
