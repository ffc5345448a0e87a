/*
 * Registers the scene "Launch", whose builder makes a camera that clears to one flat colour, an
 * overlay canvas with the title, bar and hint, and last a Launch component that is handed the
 * bar's fill image to drive. Registering only stores the builder, which runs when the scene is
 * loaded.
 */
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "layout/MainScene.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/Launch.h"

namespace layout {

void RegisterLaunchScene() {
    engine::SceneManager::RegisterScene("Launch", [](engine::Scene&) {
        engine::GameObject* cam = engine::GameObject::Create("Launch Camera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
        camera->backgroundColor = engine::Color::FromBytes(255, 170, 80);

        // The game's name over its colour, and a bar that fills while the main scene is on its way.
        engine::GameObject* canvas = BuildOverlayCanvas("Loading");
        ui::Outlined(ui::AddText(ui::Rect("Title", canvas->transform, {0.5f, 0.55f}, {}, {1000.f, 220.f}),
                                 "POSEWALL", 150),
                     9.f);
        engine::Image* fill =
            ui::ProgressBar("Progress", canvas->transform, {0.5f, 0.42f}, {}, {640.f, 44.f});
        // Shares the bar's anchor and sits 90 units below it, so the two keep their distance on a
        // canvas of another shape.
        ui::Outlined(
            ui::AddText(ui::Rect("Hint", canvas->transform, {0.5f, 0.42f}, {0.f, -90.f}, {900.f, 100.f}),
                        "LOADING", 52),
            4.f);

        engine::GameObject::Create("Launch")->AddComponent<Launch>()->Progress = fill;
    });
}

}  // namespace layout
