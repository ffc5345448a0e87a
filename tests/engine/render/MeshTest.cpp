// Meshes merged into one keep every piece's place and facing.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

// Merges three differently placed cubes and checks the result against each placement applied by
// hand, vertex by vertex.
TEST(Meshes, CombinedMeshesKeepEveryPiecesPlaceAndFacing) {
    auto cube = Mesh::Primitive(PrimitiveType::Cube);
    // A stretch, a rotation with uneven scale, and a rotation with mirrored x.
    const Matrix4x4 placements[] = {
        Matrix4x4::TRS({1.f, 0.f, 0.f}, Quaternion::identity(), {2.f, 1.f, 1.f}),
        Matrix4x4::TRS({0.f, 3.f, 0.f}, Quaternion::Euler(20.f, 35.f, 50.f), {1.f, 4.f, 0.5f}),
        Matrix4x4::TRS({0.f, 0.f, -2.f}, Quaternion::Euler(0.f, 90.f, 0.f), {-1.f, 1.f, 1.f}),
    };
    std::vector<CombineInstance> parts;
    // The parts hold plain pointers to the cube, which has to stay alive until Combine is done.
    for (const Matrix4x4& m : placements) parts.push_back({cube.get(), m});
    auto combined = Mesh::Combine(parts, "three");
    ASSERT_EQ(combined->vertices.size(), cube->vertices.size() * 3);
    ASSERT_EQ(combined->triangles.size(), cube->triangles.size() * 3);
    for (size_t p = 0; p < 3; ++p) {
        // Under uneven scale a normal moved like a position would tilt off its surface. The
        // inverse transpose keeps it perpendicular: a scale of 4 along y becomes 1/4 for normals.
        const Matrix4x4 normals = placements[p].inverse().transpose();
        for (size_t i = 0; i < cube->vertices.size(); ++i) {
            // Pieces are laid out one after another in the order of parts.
            size_t k = p * cube->vertices.size() + i;
            EXPECT_LT((combined->vertices[k] - placements[p].MultiplyPoint3x4(cube->vertices[i])).magnitude(),
                      1e-5f);
            Vector3 expect = normals.MultiplyVector(cube->normals[i]).normalized();
            EXPECT_LT((combined->normals[k] - expect).magnitude(), 1e-4f) << "piece " << p << " vertex " << i;
        }
        // Indices must be shifted by the vertices of the pieces before: with n vertices per cube,
        // index 0 of the third piece becomes 2n.
        for (size_t t = 0; t < cube->triangles.size(); ++t)
            EXPECT_EQ(combined->triangles[p * cube->triangles.size() + t],
                      cube->triangles[t] + p * cube->vertices.size());
    }
}
