#include "game/AlignToView.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;

// Turns its object 3 degrees about the world's up axis in every Update, as a panning camera does.
class Panner : public engine::Behaviour {
protected:
    void Update() override {
        transform->SetRotation(Quaternion::Euler(0.f, 3.f, 0.f) * transform->rotation());
    }
};

class AlignToViewTest : public testing_support::WorldFixture {
protected:
    engine::Camera* MakeCamera(const char* name, Quaternion turn, bool main) {
        GameObject* go = GameObject::Create(name);
        if (main) go->tag = "MainCamera";
        go->transform->SetRotation(turn);
        return go->AddComponent<engine::Camera>();
    }
    // A billboard under a turned parent, so its world rotation differs from its local one.
    AlignToView* MakeBillboard() {
        GameObject* parent = GameObject::Create("Prop");
        parent->transform->SetRotation(Quaternion::Euler(0.f, 45.f, 10.f));
        return GameObject::Create("Billboard", parent->transform)->AddComponent<AlignToView>();
    }
    static void ExpectSameTurn(Quaternion a, Quaternion b) { EXPECT_LT(Quaternion::Angle(a, b), 1e-2f); }
};

TEST_F(AlignToViewTest, FacesTheMainCameraWhenNoneIsGivenEvenOnceOneAppears) {
    AlignToView* view = MakeBillboard();
    const Quaternion before = view->transform->rotation();
    RunFrames(2);
    ExpectSameTurn(view->transform->rotation(), before);

    engine::Camera* side = MakeCamera("Side", Quaternion::Euler(0.f, -90.f, 0.f), false);
    engine::Camera* main = MakeCamera("Main", Quaternion::Euler(25.f, 180.f, 0.f), true);
    RunFrames(1);
    EXPECT_EQ(view->AlignToCamera.get(), main);
    ExpectSameTurn(view->transform->rotation(), main->transform->rotation());
    // The camera turned in Update is faced in the same frame.
    main->gameObject->AddComponent<Panner>();
    RunFrames(1);
    ExpectSameTurn(view->transform->rotation(), Quaternion::Euler(25.f, 183.f, 0.f));

    // When that camera goes, the next main camera is taken.
    engine::Destroy(main->gameObject);
    RunFrames(1);
    side->gameObject->tag = "MainCamera";
    RunFrames(1);
    ExpectSameTurn(view->transform->rotation(), side->transform->rotation());
}

TEST_F(AlignToViewTest, AGivenCameraIsFacedRatherThanTheMainOne) {
    MakeCamera("Main", Quaternion::Euler(25.f, 180.f, 0.f), true);
    engine::Camera* ui = MakeCamera("Other", Quaternion::Euler(-10.f, 30.f, 5.f), false);
    AlignToView* view = MakeBillboard();
    view->AlignToCamera = ui;
    RunFrames(1);
    ExpectSameTurn(view->transform->rotation(), ui->transform->rotation());
}

}  // namespace
