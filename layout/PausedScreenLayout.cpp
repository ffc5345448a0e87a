#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/PausedScreen.h"

namespace palette = layout::ui::palette;

namespace layout {

void RegisterPausedScreen() {
    engine::Templates::Register("PausedScreen", [](engine::Transform* parent) {
        // The dimmed area is the screen's own: a click anywhere on it resumes.
        engine::GameObject* root = ui::Stretch("PausedScreen", parent);
        ui::AddImage(root, palette::Dim);
        ui::AddText(ui::Rect("Title", root->transform, {0.5f, 0.6f}, {}, {900.f, 180.f}), "PAUSED", 130);
        ui::AddText(ui::Rect("Hint", root->transform, {0.5f, 0.5f}, {}, {900.f, 90.f}), "TAP TO RESUME", 56,
                    palette::Gold);
        root->AddComponent<PausedScreen>();
        return root;
    });
}

}  // namespace layout
