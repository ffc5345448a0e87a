// The player's figure as drawn: a toy with trimmings (hands, shoes, a cap, a face) that are only
// drawn. The walls are cut for the colliders, so a trimming that carried a collider would change
// play, and one that stood out of its part's frontal outline (what a wall's cut-out is fitted to)
// would be seen passing through a wall the figure fits.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/FigureRig.h"
#include "game/TemplateNames.h"
#include "layout/MainScene.h"
#include "tests/support/WorldFixture.h"

namespace {

class FigureLook : public testing_support::WorldFixture {
protected:
    FigureLook() { layout::RegisterTemplates(); }
};

TEST_F(FigureLook, TrimmingsAreDrawnOnlyAndStayCloseToTheirPart) {
    engine::GameObject* figure = engine::Instantiate(std::string(TemplateNames::Player));
    RunFrames(1);
    engine::Transform* root = figure->transform->Find(FigureRig::kRootName);
    ASSERT_NE(root, nullptr);
    // The trimmings' margin beyond the part's collider, about the walls' narrowest tolerance.
    constexpr float kMargin = 0.05f;
    for (engine::Transform* part : root->children()) {
        auto colliders = part->gameObject->GetComponents<engine::Collider>();
        ASSERT_EQ(colliders.size(), 1u) << part->gameObject->name;
        const engine::Bounds own = colliders[0]->bounds();
        engine::Bounds allowed;
        allowed.SetMinMax(own.min() - engine::Vector3::one() * kMargin,
                          own.max() + engine::Vector3::one() * kMargin);
        for (engine::Transform* piece : part->children()) {
            const std::string name = part->gameObject->name + "/" + piece->gameObject->name;
            EXPECT_TRUE(piece->gameObject->GetComponents<engine::Collider>().empty()) << name;
            const auto* drawn =
                static_cast<const engine::Renderer*>(piece->gameObject->GetComponent<engine::MeshRenderer>());
            ASSERT_NE(drawn, nullptr) << name;
            const engine::Bounds b = drawn->bounds();
            // Across and up only: a shoe may reach forward, along the way the walls come.
            const engine::Vector3 lo = b.min(), hi = b.max();
            EXPECT_TRUE(allowed.Contains({lo.x, lo.y, own.center.z}) &&
                        allowed.Contains({hi.x, hi.y, own.center.z}))
                << name << " stands out of its part";
        }
    }
    // The toy's hands, shoes, cap and eyes.
    const std::pair<const char*, const char*> looks[] = {
        {"LowerArm.L", "Hand"}, {"LowerArm.R", "Hand"}, {"LowerLeg.L", "Shoe"}, {"LowerLeg.R", "Shoe"},
        {"Head", "Cap"},        {"Head", "Eye.L"},      {"Head", "Eye.R"}};
    for (const auto& [part, piece] : looks) {
        engine::Transform* p = root->Find(part);
        EXPECT_TRUE(p && p->Find(piece)) << part << "/" << piece;
    }
}

}  // namespace
