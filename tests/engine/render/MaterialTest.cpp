/*
 * Covers how renderers share materials or come to own a copy, and the geometry of the built-in
 * primitive meshes. A renderer draws with the shared material until material() is called, which
 * gives it a copy of its own; from then on changes to either side stay apart until a shared
 * material is assigned again. The primitive test works on mesh data alone and derives facing from
 * the triangles themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class MaterialTest : public testing_support::WorldFixture {};

TEST_F(MaterialTest, ColourSetOnOneRendererDoesNotShowOnOthersSharingTheMaterial) {
    auto shared = std::make_shared<Material>("Glass");
    shared->SetColor("_Color", Color::white());
    shared->SetFloat("_Glossiness", 0.5f);
    MeshRenderer* renderers[3];
    // A reference to the pointer, so the assignment fills the array and not a loop copy.
    for (auto*& r : renderers) {
        r = CreatePrimitive(PrimitiveType::Capsule)->GetComponent<MeshRenderer>();
        r->SetSharedMaterial(shared);
    }
    // Calling material() is what splits this renderer off; the colour then goes to the copy. The
    // next line sets a colour without naming a property, and the checks read both forms back as
    // the same value.
    renderers[0]->material()->SetColor("_Color", Color::green());
    renderers[1]->material()->SetColor(Color::red());

    EXPECT_EQ(renderers[0]->drawMaterial()->GetColor("_Color"), Color::green());
    EXPECT_EQ(renderers[1]->drawMaterial()->color(), Color::red());
    EXPECT_EQ(renderers[2]->drawMaterial()->color(), Color::white());
    EXPECT_EQ(shared->color(), Color::white());
    // The copy keeps the other properties, and the same copy is returned again.
    EXPECT_FLOAT_EQ(renderers[0]->material()->GetFloat("_Glossiness"), 0.5f);
    // Two calls must give the same pointer. A new copy per call would lose whatever was set
    // through the earlier one.
    EXPECT_EQ(renderers[0]->material(), renderers[0]->material());

    // A colour set on the shared material shows wherever no own copy was made.
    shared->SetColor(Color::blue());
    // The third renderer never asked for material(), so it still draws with the shared object and
    // follows its change.
    EXPECT_EQ(renderers[2]->drawMaterial()->color(), Color::blue());
    EXPECT_EQ(renderers[0]->drawMaterial()->color(), Color::green());
    // Assigning a shared material again drops the own copy.
    renderers[0]->SetSharedMaterial(shared);
    // Compares addresses, not colours: the renderer must be back on the shared object itself, not
    // on a fresh copy that looks the same.
    EXPECT_EQ(renderers[0]->drawMaterial(), shared.get());
}

TEST_F(MaterialTest, OwnMaterialAssignedBackStaysTheRenderersOwn) {
    GameObject* go = GameObject::Create("Sparks");
    go->AddComponent<ParticleSystem>();
    auto* psr = go->AddComponent<ParticleSystemRenderer>();
    auto shared = std::make_shared<Material>("Particles");
    psr->SetSharedMaterial(shared);
    auto own = psr->material();
    own->SetColor(Color::yellow());
    // Handing the renderer its own copy back must neither reset the yellow nor let it reach the
    // shared material.
    psr->SetMaterial(own);
    EXPECT_EQ(psr->drawMaterial()->color(), Color::yellow());
    EXPECT_EQ(shared->color(), Color::white());
    // A renderer without any material gets a default one of its own rather than none.
    GameObject* bare = GameObject::Create("Bare");
    bare->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
    auto* mr = bare->AddComponent<MeshRenderer>();
    // Has to come before the first call of material(), since that call creates the default. Asking
    // what would be drawn creates nothing.
    EXPECT_EQ(mr->drawMaterial(), nullptr);
    ASSERT_NE(mr->material(), nullptr);
    EXPECT_EQ(mr->material()->color(), Color::white());
}

TEST_F(MaterialTest, PrimitivesFaceOutwardsAndHaveTheirUsualSize) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    const Case cases[] = {
        {PrimitiveType::Cube, {1.f, 1.f, 1.f}},    {PrimitiveType::Sphere, {1.f, 1.f, 1.f}},
        {PrimitiveType::Capsule, {1.f, 2.f, 1.f}}, {PrimitiveType::Cylinder, {1.f, 2.f, 1.f}},
        {PrimitiveType::Plane, {10.f, 0.f, 10.f}}, {PrimitiveType::Quad, {1.f, 1.f, 0.f}},
    };
    for (const Case& c : cases) {
        auto mesh = Mesh::Primitive(c.type);
        SCOPED_TRACE(mesh->name);
        Vector3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(size.z, c.size.z, 1e-4f);
        ASSERT_EQ(mesh->triangles.size() % 3, 0u);
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        int wrong = 0, degenerate = 0;
        for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
            Vector3 a = mesh->vertices[mesh->triangles[i]], b = mesh->vertices[mesh->triangles[i + 1]],
                    d = mesh->vertices[mesh->triangles[i + 2]];
            // The cross product of two edges points to the side given by the winding, and its
            // length is twice the triangle's area.
            Vector3 n = Vector3::Cross(b - a, d - a);
            // Pole triangles of round shapes collapse to lines; they draw nothing either way.
            if (n.magnitude() < 1e-7f) {
                ++degenerate;
                continue;
            }
            Vector3 centroid = (a + b + d) / 3.f;
            // The solid shapes surround the origin, so the vector to a triangle's centroid points
            // out of them. In the flat ones the centroid lies in the surface itself and its dot
            // product with the normal would be 0, so a fixed direction is used: up for the plane,
            // back for the quad.
            Vector3 outward = c.type == PrimitiveType::Plane  ? Vector3::up()
                              : c.type == PrimitiveType::Quad ? Vector3::back()
                                                              : centroid;
            // Zero counts as wrong too: a face seen edge-on from outside does not face outwards.
            if (Vector3::Dot(n, outward) <= 0.f) ++wrong;
            // The vertex normals agree with the winding.
            if (Vector3::Dot(n, mesh->normals[mesh->triangles[i]]) <= 0.f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        // Without this a mesh made of nothing but collapsed triangles would pass, because each
        // would be skipped before the facing checks.
        EXPECT_LT(degenerate, static_cast<int>(mesh->triangles.size() / 3));
    }
}

}  // namespace
