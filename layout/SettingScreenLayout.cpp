#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/SettingScreen.h"

namespace palette = layout::ui::palette;

namespace layout {

void RegisterSettingScreen() {
    engine::Templates::Register("SettingScreen", [](engine::Transform* parent) {
        engine::GameObject* root = ui::Stretch("SettingScreen", parent);
        ui::AddImage(root, palette::Dim);
        auto* screen = root->AddComponent<SettingScreen>();
        engine::GameObject* panel = ui::Rect("Panel", root->transform, {0.5f, 0.55f}, {}, {840.f, 700.f});
        ui::AddSlicedImage(panel, palette::Card, "UI/Panel");
        ui::AddText(ui::Rect("Title", panel->transform, {0.5f, 1.f}, {0.f, -90.f}, {700.f, 120.f}),
                    "SETTINGS", 84, palette::Ink);
        engine::Button* close = ui::MakeButton("BtnClose", panel->transform, {1.f, 1.f}, {-60.f, -60.f},
                                               {100.f, 100.f}, "X", palette::Red, 60, palette::White);
        ui::OnClick(close, screen, &SettingScreen::OnClickClose);
        return root;
    });
}

}  // namespace layout
