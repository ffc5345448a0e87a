#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/SkinReward.h"

namespace layout {

void RegisterSkinReward() {
    engine::Templates::Register("SkinReward", [](engine::Transform* parent) {
        engine::GameObject* screen = ui::Stretch("SkinReward", parent);
        ui::AddImage(screen, engine::Color::FromBytes(0, 0, 0, 160));
        ui::AddText(ui::Rect("Title", screen->transform, {0.5f, 0.75f}, {}, {900.f, 160.f}), "NEW SKIN", 96);
        screen->AddComponent<SkinReward>();
        return screen;
    });
}

}  // namespace layout
