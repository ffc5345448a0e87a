/*
 * Registers a template that builds the screen for a finished level, with the title, the level, a
 * coin bonus and the button to the next level. The SuccScreen component is added early and then
 * given pointers to the parts it changes. The next button calls it back, and the flying coins
 * travel from the bonus panel to a counter made just before them.
 */
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/CoinFly.h"
#include "ui/CoinUI.h"
#include "ui/SuccScreen.h"

namespace palette = layout::ui::palette;

namespace layout {
void RegisterSuccScreen() {
    engine::Templates::Register("SuccScreen", [](engine::Transform* parent) {
        engine::GameObject* root = ui::Stretch("SuccScreen", parent);
        ui::AddImage(root, palette::Dim);
        auto* screen = root->AddComponent<SuccScreen>();

        screen->Title = ui::AddText(ui::Rect("Title", root->transform, {0.5f, 0.8f}, {}, {960.f, 180.f}),
                                    "EXCELLENT!", 120, palette::Gold);
        screen->LevelText = ui::AddText(
            ui::Rect("LevelText", root->transform, {0.5f, 0.72f}, {}, {600.f, 100.f}), "LEVEL 1", 72);

        // Caption, coin and number are children of this panel, so they are shown and hidden with
        // it.
        engine::GameObject* reward = ui::Rect("Reward", root->transform, {0.5f, 0.54f}, {}, {760.f, 300.f});
        ui::AddSlicedImage(reward, engine::Color::FromBytes(255, 255, 255, 40), "UI/Panel")->raycastTarget =
            false;
        ui::AddText(ui::Rect("Caption", reward->transform, {0.5f, 1.f}, {0.f, -55.f}, {700.f, 70.f}), "BONUS",
                    48);
        ui::AddImage(ui::Rect("Coin", reward->transform, {0.5f, 0.4f}, {-170.f, 0.f}, {120.f, 120.f}),
                     palette::Gold, "UI/Coin")
            ->raycastTarget = false;
        screen->GemNumber =
            ui::AddText(ui::Rect("GemNumber", reward->transform, {0.5f, 0.4f}, {60.f, 0.f}, {380.f, 140.f}),
                        "+0", 110, palette::Gold);
        screen->Reward = reward;

        engine::Button* next = ui::MakeButton("BtnNext", root->transform, {0.5f, 0.32f}, {}, {560.f, 160.f},
                                              "NEXT", palette::Green, 72, palette::White);
        ui::OnClick(next, screen, &SuccScreen::ClickNextLevel);
        screen->BtnNext = next->gameObject;

        // The HUD is hidden under this screen: the bonus flies to a counter of the screen's own.
        engine::GameObject* counter = BuildCoinCounter(root->transform, {0.f, 1.f}, {180.f, -170.f});
        // The anchor is that of the reward panel, so the coins start out from the bonus. The
        // counter is their goal and has to exist first.
        screen->coinFly = BuildCoinFly(root->transform, counter, {0.5f, 0.54f});
        // Shown by the screen when the bonus is paid.
        screen->coinFly->gameObject->SetActive(false);

        // A fully transparent image over the whole screen, made last so that it comes after the
        // button and can catch taps while SuccScreen has it switched on.
        engine::GameObject* mask = ui::Stretch("TouchMask", root->transform);
        ui::AddImage(mask, engine::Color::clear());
        mask->SetActive(false);
        screen->TouchMask = mask;
        return root;
    });
}

}  // namespace layout
