#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/PausedScreen.h"

namespace layout {

void RegisterPausedScreen() {
    engine::Templates::Register("PausedScreen", [](engine::Transform* parent) {
        engine::GameObject* screen = ui::Stretch("PausedScreen", parent);
        ui::AddImage(screen, engine::Color::FromBytes(0, 0, 0, 160));
        ui::AddText(ui::Rect("Title", screen->transform, {0.5f, 0.75f}, {}, {900.f, 160.f}), "PAUSED", 96);
        screen->AddComponent<PausedScreen>();
        return screen;
    });
}

}  // namespace layout
