#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/CompleteScreen.h"

namespace layout {

void RegisterCompleteScreen() {
    engine::Templates::Register("CompleteScreen", [](engine::Transform* parent) {
        engine::GameObject* screen = ui::Stretch("CompleteScreen", parent);
        ui::AddImage(screen, engine::Color::FromBytes(0, 0, 0, 160));
        ui::AddText(ui::Rect("Title", screen->transform, {0.5f, 0.75f}, {}, {900.f, 160.f}), "LEVEL", 96);
        screen->AddComponent<CompleteScreen>();
        return screen;
    });
}

}  // namespace layout
