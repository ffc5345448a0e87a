/*
 * Checks that tinting a list of particle effects gives each listed one a material of its own and
 * leaves the material they shared untouched. Several renderers start out on one shared material,
 * and the list also holds a null, a duplicate and a destroyed entry. The first tint must copy the
 * material, and the second must reuse that copy.
 */
#include "game/ParticleModify.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystemRenderer;

class ParticleModifyTest : public testing_support::WorldFixture {
protected:
    ParticleSystemRenderer* MakeEffect(const char* name, std::shared_ptr<engine::Material> shared) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<engine::ParticleSystem>();
        auto* psr = go->AddComponent<ParticleSystemRenderer>();
        psr->SetSharedMaterial(std::move(shared));
        return psr;
    }
};

TEST_F(ParticleModifyTest, TintsEachListedEffectAloneLeavingTheSharedMaterialAsItWas) {
    // Three effects share one material; two are listed, one of them twice, and one entry is gone.
    auto shared = std::make_shared<engine::Material>("Particles/Additive");
    shared->SetColor(Color::white());
    // A second property besides the colour, so that a fresh material with only the tint set would
    // be noticed.
    shared->SetFloat("_Glow", 2.f);
    ParticleSystemRenderer* a = MakeEffect("Sparks", shared);
    ParticleSystemRenderer* b = MakeEffect("Smoke", shared);
    ParticleSystemRenderer* other = MakeEffect("Unlisted", shared);
    ParticleSystemRenderer* gone = MakeEffect("Gone", shared);
    auto* modify = GameObject::Create("Car")->AddComponent<ParticleModify>();
    modify->PsrColorNeedSets = {a, nullptr, b, gone, a};
    engine::Destroy(gone->gameObject);
    // A frame is run after Destroy and before the tint, so the list is used with an entry whose
    // object is gone. The local pointer must not be followed from here on.
    RunFrames(1);

    modify->SetColor(Color::red());
    for (ParticleSystemRenderer* psr : {a, b}) {
        ASSERT_NE(psr->drawMaterial(), shared.get());
        EXPECT_EQ(psr->drawMaterial()->color(), Color::red());
        // The rest of the material comes along.
        EXPECT_FLOAT_EQ(psr->drawMaterial()->GetFloat("_Glow"), 2.f);
        EXPECT_EQ(psr->drawMaterial()->shader, "Particles/Additive");
    }
    // Two effects sharing one copy would pass the checks in the loop, so their materials are
    // compared directly.
    EXPECT_NE(a->drawMaterial(), b->drawMaterial());
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(other->drawMaterial(), shared.get());

    // A second tint changes the effects' own materials without copying them again.
    const engine::Material* own = a->drawMaterial();
    modify->SetColor(Color::green());
    EXPECT_EQ(a->drawMaterial(), own);
    EXPECT_EQ(a->drawMaterial()->color(), Color::green());
    EXPECT_EQ(b->drawMaterial()->color(), Color::green());
}

}  // namespace
