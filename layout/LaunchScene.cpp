/*
 * Registers the first picture of the game: a camera that clears to plain orange and a canvas with
 * the title and a loading line. It draws no world of its own and leaves the next step to the
 * Launch component.
 */
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "layout/MainScene.h"
#include "layout/UiParts.h"
#include "ui/Launch.h"

namespace layout {

void RegisterLaunchScene() {
    engine::SceneManager::RegisterScene("Launch", [](engine::Scene&) {
        engine::GameObject* cam = engine::GameObject::Create("Launch Camera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
        camera->backgroundColor = engine::Color::FromBytes(255, 170, 80);

        engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Loading");
        canvas->AddComponent<engine::Canvas>();
        ui::AddText(ui::Rect("Title", canvas->transform, {0.5f, 0.55f}, {}, {900.f, 200.f}), "POSEWALL", 120);
        ui::AddText(ui::Rect("Hint", canvas->transform, {0.5f, 0.4f}, {}, {900.f, 100.f}), "LOADING", 56);

        // Added last, so the camera and both texts already exist when the component comes to life.
        engine::GameObject::Create("Launch")->AddComponent<Launch>();
    });
}

}  // namespace layout
