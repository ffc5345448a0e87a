/*
 * Registers the gem icon template, a single tinted image of 80 by 80 units centred in its parent,
 * which lets touches through to whatever lies below.
 */
#include "engine/core/World.h"
#include "game/TemplateNames.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"

namespace layout {

void RegisterGemIcon() {
    engine::Templates::Register(std::string(TemplateNames::GemIcon), [](engine::Transform* parent) {
        engine::GameObject* icon = ui::Rect("GemIcon", parent, {0.5f, 0.5f}, {}, {80.f, 80.f});
        ui::AddImage(icon, engine::Color::FromBytes(80, 230, 255), "UI/Gem")->raycastTarget = false;
        return icon;
    });
}

}  // namespace layout
