/*
 * Registers the screen shown after a failed run: a title over a dimmed background with three
 * choices below it. Each button is bound straight to its own method of the FailScreen component,
 * which decides what follows; the layout itself holds no state.
 */
#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/FailScreen.h"

namespace palette = layout::ui::palette;

namespace layout {

void RegisterFailScreen() {
    engine::Templates::Register("FailScreen", [](engine::Transform* parent) {
        engine::GameObject* root = ui::Stretch("FailScreen", parent);
        ui::AddImage(root, palette::Dim);
        auto* screen = root->AddComponent<FailScreen>();

        ui::AddText(ui::Rect("Title", root->transform, {0.5f, 0.78f}, {}, {960.f, 180.f}), "OOPS!", 130,
                    palette::Red);
        ui::AddText(ui::Rect("Subtitle", root->transform, {0.5f, 0.7f}, {}, {960.f, 90.f}),
                    "YOU HIT THE WALL", 56);

        // The buttons are anchored by fractions of the screen height, so their spacing follows the
        // canvas. On one 1920 units high, 0.54 and 0.43 lie 211 units apart, which leaves 51
        // between two buttons of 160.
        engine::Button* revive =
            ui::MakeButton("BtnRevive", root->transform, {0.5f, 0.54f}, {}, {640.f, 160.f}, "\u25B6 REVIVE",
                           palette::Green, 68, palette::White);
        ui::OnClick(revive, screen, &FailScreen::OnClickVideoRevive);

        engine::Button* skip = ui::MakeButton("BtnSkip", root->transform, {0.5f, 0.43f}, {}, {640.f, 160.f},
                                              "\u25B6 SKIP LEVEL", palette::Orange, 68, palette::White);
        ui::OnClick(skip, screen, &FailScreen::OnClickSkip);

        // Plain text on a see-through button, below the two offers.
        engine::Button* noThanks =
            ui::MakeButton("BtnNoThank", root->transform, {0.5f, 0.31f}, {}, {480.f, 110.f}, "No, thanks",
                           engine::Color::clear(), 56, palette::White);
        ui::OnClick(noThanks, screen, &FailScreen::OnClickNoThanks);
        // The screen gets the button's whole object, so switching it off hides the label and the
        // press area together.
        screen->BtnNoThank = noThanks->gameObject;
        return root;
    });
}

}  // namespace layout
