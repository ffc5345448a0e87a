// The skin registry's grid cell: what Setup shows for a locked and an unlocked skin, and the effect.
#include "ui/CarSkinItemUI.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "model/Game.h"
#include "tests/support/WorldFixture.h"

namespace {

// Builds one grid cell by hand, with an image, two marker objects and an effect animator, then
// drives it through Setup, a click and the effect. The base fixture has made the world before this
// constructor runs, and the cell belongs to that world, so the raw pointer is not deleted here.
class CarSkinItemUITest : public testing_support::WorldFixture {
protected:
    CarSkinItemUITest() {
        engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Cell");
        // Open until the constructor returns, so the component is added and its fields are filled
        // inside the scope.
        engine::BuildScope build;
        cell = go->AddComponent<CarSkinItemUI>();
        cell->Icon = go->AddComponent<engine::Image>();
        cell->UnlockSprite = "UI/Locked";
        cell->BgSelect = engine::GameObject::Create("BgSelect", go->transform);
        cell->BgRandoming = engine::GameObject::Create("BgRandoming", go->transform);
        cell->Anim = engine::GameObject::Create("Effect", go->transform)->AddComponent<engine::Animator>();
    }

    static CarSkinInfo Skin(int32_t id, bool unlocked) {
        CarSkinInfo s;
        s.SkinId = id;
        s.Icon = "Taxi";  // a shipped picture
        s.IsUnlock = unlocked;
        return s;
    }
    CarSkinItemUI* cell = nullptr;
};

TEST_F(CarSkinItemUITest, ShowsTheIconOnlyOnceUnlockedAndMarksTheCurrentSkin) {
    EXPECT_FALSE(cell->Anim->gameObject->activeSelf()) << "the effect is hidden until played";
    GGame::Game::SkinManager().CurrentSkinId.SetValue(3);
    // Switched on first, so that the check after Setup shows Setup clearing the marker.
    cell->SetRandoming(true);
    cell->Setup(Skin(3, false));
    EXPECT_EQ(cell->Icon->sprite, "UI/Locked");
    EXPECT_TRUE(cell->BgSelect->activeSelf());
    EXPECT_FALSE(cell->BgRandoming->activeSelf());

    // Skin 4 against a current skin of 3: the selection marker lit by the call before has to go
    // out again.
    cell->Setup(Skin(4, true));
    EXPECT_EQ(cell->Icon->sprite, "CarSkinIcon/Taxi");
    EXPECT_FALSE(cell->BgSelect->activeSelf());

    CarSkinItemUI* clicked = nullptr;
    cell->onClick.AddListener([&](CarSkinItemUI* c) { clicked = c; });
    cell->OnClick();
    EXPECT_EQ(clicked, cell);
    cell->PlayunlockAnim();
    EXPECT_TRUE(cell->Anim->gameObject->activeSelf());
}

}  // namespace
