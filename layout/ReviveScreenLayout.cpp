#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/ReviveScreen.h"

namespace layout {

void RegisterReviveScreen() {
    engine::Templates::Register("ReviveScreen", [](engine::Transform* parent) {
        engine::GameObject* screen = ui::Stretch("ReviveScreen", parent);
        ui::AddImage(screen, engine::Color::FromBytes(0, 0, 0, 160));
        ui::AddText(ui::Rect("Title", screen->transform, {0.5f, 0.75f}, {}, {900.f, 160.f}), "REVIVE?", 96);
        screen->AddComponent<ReviveScreen>();
        return screen;
    });
}

}  // namespace layout
