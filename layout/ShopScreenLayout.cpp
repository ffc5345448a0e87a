#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/ShopScreen.h"

namespace layout {

void RegisterShopScreen() {
    engine::Templates::Register("ShopScreen", [](engine::Transform* parent) {
        engine::GameObject* screen = ui::Stretch("ShopScreen", parent);
        ui::AddImage(screen, engine::Color::FromBytes(0, 0, 0, 160));
        ui::AddText(ui::Rect("Title", screen->transform, {0.5f, 0.75f}, {}, {900.f, 160.f}), "SHOP", 96);
        screen->AddComponent<ShopScreen>();
        return screen;
    });
}

}  // namespace layout
