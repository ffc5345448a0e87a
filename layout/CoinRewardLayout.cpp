/*
 * Registers the bonus coin screen as a template, and a scene that puts that template on an overlay
 * canvas of its own. The screen offers a larger reward for a video and a smaller one for free, and
 * both buttons lead into the CoinReward component. That component also hears when the panel has
 * finished opening and when the coin flight has ended. The template must be registered before the
 * scene is loaded, because the scene finds it by name.
 */
#include <string>

#include "ads/VideoButton.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/CoinFly.h"
#include "ui/CoinReward.h"
#include "ui/CoinUI.h"

namespace palette = layout::ui::palette;

namespace layout {

// The children of the root are created back to front: panel, free button, counter, flying coins,
// touch mask. Moving a block changes what is drawn, and pressed, on top.
void RegisterCoinReward() {
    engine::Templates::Register("CoinReward", [](engine::Transform* parent) {
        engine::GameObject* root = ui::Stretch("CoinReward", parent);
        ui::AddImage(root, palette::Dim);
        auto* screen = root->AddComponent<CoinReward>();

        engine::GameObject* panel = ui::Rect("Panel", root->transform, {0.5f, 0.55f}, {}, {920.f, 1000.f});
        ui::AddSlicedImage(panel, palette::Card, "UI/Panel")->raycastTarget = false;
        ui::AddText(ui::Rect("Title", panel->transform, {0.5f, 1.f}, {0.f, -100.f}, {860.f, 130.f}),
                    "BONUS COINS!", 96, palette::Orange);
        screen->LevelText =
            ui::AddText(ui::Rect("LevelText", panel->transform, {0.5f, 1.f}, {0.f, -200.f}, {600.f, 80.f}),
                        "Level 1", 56, palette::Ink);

        engine::GameObject* reward = ui::Rect("Reward", panel->transform, {0.5f, 0.52f}, {}, {640.f, 300.f});
        ui::AddImage(ui::Rect("Coin", reward->transform, {0.5f, 0.5f}, {-190.f, 0.f}, {170.f, 170.f}),
                     palette::Gold, "UI/Coin")
            ->raycastTarget = false;
        screen->CoinText =
            ui::AddText(ui::Rect("CoinText", reward->transform, {0.5f, 0.5f}, {80.f, 0.f}, {400.f, 160.f}),
                        "+300", 120, palette::Gold);
        // This animator sits on the reward row alone, apart from the panel's open and close
        // animator, so the two can run at the same time without sharing states.
        auto* rewardAnim = reward->AddComponent<engine::Animator>();
        rewardAnim->SetController(ui::PulseController("CoinRewardPanel", {"Idle", "Get"}));
        screen->Anim = rewardAnim;

        engine::Button* get = ui::MakeButton("BtnGet", panel->transform, {0.5f, 0.18f}, {}, {660.f, 170.f},
                                             "\u25B6 GET +900", palette::Green, 72, palette::White);
        ui::OnClick(get, screen, &CoinReward::OnClickGet);
        // The label is a child of the button, anchored to its bottom edge and shifted 40 units
        // down, so it moves with the button and is hidden whenever the button's object is
        // inactive.
        engine::GameObject* loading =
            ui::Rect("Loading", get->transform, {0.5f, 0.f}, {0.f, -40.f}, {600.f, 60.f});
        ui::AddText(loading, "video loading...", 40, palette::Ink);
        // The component shares the button's object and is given both the button and the label; the
        // placement ties it to the coin offer.
        auto* video = get->gameObject->AddComponent<VideoButton>();
        video->Placement = AdPlacement::Coin;
        video->Button = get;
        video->Loading = loading;

        // The free take, plain text below the offer.
        engine::Button* free =
            ui::MakeButton("BtnNoThank", root->transform, {0.5f, 0.17f}, {}, {640.f, 110.f},
                           "No thanks, just +300", engine::Color::clear(), 52, palette::White);
        // The button hangs from the root, not from the panel, so the panel's animator does not
        // carry it along.
        ui::OnClick(free, screen, &CoinReward::OnClickNoThank);
        screen->BtnNoThank = free->gameObject;

        // The HUD is hidden under this scene: the coins fly to a counter of the screen's own.
        engine::GameObject* counter = BuildCoinCounter(root->transform, {0.f, 1.f}, {180.f, -170.f});
        // The screen and the coin flight get the same counter object, so both work on one display.
        // Its anchor and offset equal those of the HUD's counter, which puts it in the same place.
        screen->CoinUI = counter->GetComponent<CoinUI>();
        CoinFly* fly = BuildCoinFly(root->transform, counter, {0.5f, 0.6f});
        // Still until the reward is paid: FlyCoin shows the coins and starts the animator.
        fly->FlyCoinsAnim->SetEnabled(false);
        fly->SetCoinVisible(false);
        screen->CoinFly = fly;
        // Both callbacks below capture this reference instead of the raw pointer and test it when
        // they run, so one that arrives after the screen is destroyed does nothing.
        engine::Ref<CoinReward> ref = screen;
        fly->onCoinFlyEnd.Add([ref] {
            if (CoinReward* s = ref.get()) s->CoinFlyEnd();
        });

        auto* open = panel->AddComponent<engine::Animator>();
        open->SetController(ui::OpenCloseController("CoinReward", 0.35f, 0.3f));
        screen->ScreenAnim = open;
        // Other states of this controller end here too; only the end of "Open" is passed on.
        open->AddStateEndListener([ref](int, std::string_view state) {
            if (CoinReward* s = ref.get(); s && state == "Open") s->OnOpenAnimFinish();
        });

        // Created last so that it lies over both buttons: once activated, the transparent image
        // takes presses meant for them. It starts inactive, or the screen could not be used at
        // all.
        engine::GameObject* mask = ui::Stretch("TouchMask", root->transform);
        ui::AddImage(mask, engine::Color::clear());
        mask->SetActive(false);
        screen->TouchMask = mask;
        return root;
    });
}

// The builder ignores the scene it is handed and creates a top-level canvas; the template's root
// then stretches over that canvas.
void RegisterCoinRewardScene() {
    engine::SceneManager::RegisterScene("CoinReward", [](engine::Scene&) {
        engine::Instantiate("CoinReward", BuildOverlayCanvas("CoinRewardCanvas")->transform);
    });
}

}  // namespace layout
