#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/FailScreen.h"

namespace layout {

void RegisterFailScreen() {
    engine::Templates::Register("FailScreen", [](engine::Transform* parent) {
        engine::GameObject* screen = ui::Stretch("FailScreen", parent);
        ui::AddImage(screen, engine::Color::FromBytes(0, 0, 0, 160));
        ui::AddText(ui::Rect("Title", screen->transform, {0.5f, 0.75f}, {}, {900.f, 160.f}), "TRY AGAIN", 96);
        screen->AddComponent<FailScreen>();
        return screen;
    });
}

}  // namespace layout
