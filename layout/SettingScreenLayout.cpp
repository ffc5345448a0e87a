#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/SettingScreen.h"

namespace layout {

void RegisterSettingScreen() {
    engine::Templates::Register("SettingScreen", [](engine::Transform* parent) {
        engine::GameObject* screen = ui::Stretch("SettingScreen", parent);
        ui::AddImage(screen, engine::Color::FromBytes(0, 0, 0, 160));
        ui::AddText(ui::Rect("Title", screen->transform, {0.5f, 0.75f}, {}, {900.f, 160.f}), "SETTINGS", 96);
        screen->AddComponent<SettingScreen>();
        return screen;
    });
}

}  // namespace layout
