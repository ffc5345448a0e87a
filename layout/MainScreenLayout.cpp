#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/MainScreen.h"

namespace layout {

engine::GameObject* BuildMainScreen(engine::Transform* parent) {
    engine::GameObject* home = ui::Stretch("MainScreen", parent);
    home->AddComponent<MainScreen>();
    ui::AddText(ui::Rect("Title", home->transform, {0.5f, 0.8f}, {}, {900.f, 200.f}), "POSEWALL", 120);
    home->SetActive(false);
    return home;
}

}  // namespace layout
