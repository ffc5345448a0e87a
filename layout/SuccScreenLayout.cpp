#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/SuccScreen.h"

namespace layout {

void RegisterSuccScreen() {
    engine::Templates::Register("SuccScreen", [](engine::Transform* parent) {
        engine::GameObject* screen = ui::Stretch("SuccScreen", parent);
        ui::AddImage(screen, engine::Color::FromBytes(0, 0, 0, 160));
        ui::AddText(ui::Rect("Title", screen->transform, {0.5f, 0.75f}, {}, {900.f, 160.f}), "LEVEL CLEARED",
                    96);
        screen->AddComponent<SuccScreen>();
        return screen;
    });
}

}  // namespace layout
