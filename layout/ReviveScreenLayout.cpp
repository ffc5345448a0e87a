/*
 * Builds the two screens that offer to go on after a failure, each as a template. BuildCountdown
 * lays out what they share and connects it to the ReviveCountdown base: clicks go to its handlers,
 * and the ends of the panel's open and close animations are reported back to it. The first variant
 * adds only a hint, the second a clock with a number, an enemy with its own animation and a mask
 * over the whole screen. Animation tracks find their targets by object name, so those names must
 * stay in step with the controllers.
 */
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/ReviveScreen.h"

namespace palette = layout::ui::palette;

namespace layout {
namespace {

constexpr float kOpenSeconds = 0.35f;
constexpr float kCloseSeconds = 0.3f;

// The enemy waits, and at the trigger "Fire" recoils with a muzzle flash.
engine::ControllerPtr EnemyController() {
    // Built once and shared by every copy of the screen. The tracks' paths are relative to the
    // enemy object that carries the Animator.
    static const engine::ControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("Enemy");
        c->AddParameter("Fire", engine::AnimatorParameterType::Trigger);
        int layer = c->AddLayer("Base Layer");
        auto idle = std::make_shared<engine::AnimationClip>("Idle", 1.2f);
        idle->wrapMode = engine::WrapMode::Loop;
        // The body bobs inside the enemy's rectangle, which keeps its place on the screen.
        auto& bob = idle->PositionTrack("Body");
        // First and last keys are equal, so the loop joins without a jump: up 8 by 0.6 s and down
        // again by 1.2 s.
        bob.AddKey(0.f, {0.f, 0.f, 0.f});
        bob.AddKey(0.6f, {0.f, 8.f, 0.f});
        bob.AddKey(1.2f, {0.f, 0.f, 0.f});
        c->AddState(layer, "Idle", idle);
        auto fire = std::make_shared<engine::AnimationClip>("Fire", 0.5f);
        fire->wrapMode = engine::WrapMode::Clamp;
        // The empty path means the animated object itself, so the recoil scales the body and the
        // flash along with it.
        auto& kick = fire->ScaleTrack("");
        kick.AddKey(0.f, engine::Vector3::one());
        kick.AddKey(0.08f, engine::Vector3::one() * 1.3f);
        kick.AddKey(0.5f, engine::Vector3::one());
        auto& flash = fire->ScaleTrack("Flash");
        // The flash starts and ends at zero size, so when the clip is clamped at its end nothing
        // of it stays visible.
        flash.AddKey(0.f, engine::Vector3::zero());
        flash.AddKey(0.06f, engine::Vector3::one() * 1.4f);
        flash.AddKey(0.3f, engine::Vector3::zero());
        c->AddState(layer, "Fire", fire);
        // There is no transition back to "Idle": once fired, the enemy holds the last pose.
        c->AddAnyStateTransition(layer, "Fire")
            .conditions.push_back({"Fire", engine::ConditionMode::If, 0.f});
        return engine::ControllerPtr(std::move(c));
    }();
    return controller;
}

// The panel with its open and close animation, title, countdown bar, retry and no thanks; both
// variants start alike.
engine::GameObject* BuildCountdown(ReviveCountdown* screen, engine::GameObject* root, const char* title) {
    // Takes the base class, so either variant can be passed. The dim image belongs to the root and
    // therefore does not move with the panel's animation.
    ui::AddImage(root, palette::Dim);

    engine::GameObject* panel = ui::Rect("Panel", root->transform, {0.5f, 0.56f}, {}, {900.f, 900.f});
    ui::AddSlicedImage(panel, palette::Card, "UI/Panel")->raycastTarget = false;
    ui::AddText(ui::Rect("Title", panel->transform, {0.5f, 1.f}, {0.f, -110.f}, {840.f, 140.f}), title, 96,
                palette::Red);

    engine::GameObject* back = ui::Rect("BarBack", panel->transform, {0.5f, 0.62f}, {}, {720.f, 56.f});
    ui::AddImage(back, engine::Color::FromBytes(60, 40, 20, 80), "UI/Bar")->raycastTarget = false;
    engine::Image* bar =
        ui::AddImage(ui::Stretch("CountdownBar", back->transform), palette::Orange, "UI/Bar");
    // A filled image is cut off by its fill amount instead of being squeezed, so the countdown can
    // shorten it and leave its shape alone.
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Horizontal;
    bar->raycastTarget = false;
    screen->CountdownBar = bar;

    engine::Button* retry = ui::MakeButton("BtnRetry", panel->transform, {0.5f, 0.2f}, {}, {620.f, 170.f},
                                           "\u25B6 RETRY", palette::Green, 72, palette::White);
    ui::OnClick(retry, screen, &ReviveCountdown::OnClickRetry);
    // The pulse has an Animator of its own, apart from the panel's; listing it in SubAnims lets
    // the screen reach it.
    auto* pulse = retry->gameObject->AddComponent<engine::Animator>();
    pulse->SetController(ui::LoopPulseController("RetryPulse", 0.9f));
    screen->SubAnims.push_back(pulse);

    // A child of the root, not of the panel, so it takes no part in the opening and can be shown
    // separately through BtnNoThank. Its clear fill leaves only the text visible.
    engine::Button* noThanks = ui::MakeButton("BtnNoThank", root->transform, {0.5f, 0.2f}, {}, {480.f, 110.f},
                                              "No, thanks", engine::Color::clear(), 56, palette::White);
    ui::OnClick(noThanks, screen, &ReviveCountdown::OnClickNoThank);
    screen->BtnNoThank = noThanks->gameObject;

    auto* anim = panel->AddComponent<engine::Animator>();
    anim->SetController(ui::OpenCloseController("ReviveScreen", kOpenSeconds, kCloseSeconds));
    screen->Anim = anim;
    // The listener is kept by the animator and could be called after the screen is gone, so it
    // holds a Ref and checks it instead of capturing the bare pointer.
    engine::Ref<ReviveCountdown> ref = screen;
    anim->AddStateEndListener([ref](int, std::string_view state) {
        ReviveCountdown* s = ref.get();
        if (!s) return;
        // These names must match the states made by OpenCloseController; with any other name the
        // screen would never learn that the animation ended.
        if (state == "Open") s->OnAnimOpen();
        if (state == "Close") s->OnAnimClose();
    });
    return panel;
}

}  // namespace

void RegisterReviveScreen() {
    engine::Templates::Register("ReviveScreen", [](engine::Transform* parent) {
        engine::GameObject* root = ui::Stretch("ReviveScreen", parent);
        auto* screen = root->AddComponent<ReviveScreen>();
        // The shared part comes first because the hint is placed inside the panel it returns.
        engine::GameObject* panel = BuildCountdown(screen, root, "CONTINUE?");
        ui::AddText(ui::Rect("Hint", panel->transform, {0.5f, 0.44f}, {}, {820.f, 120.f}),
                    "Try this level again", 56, palette::Ink);
        return root;
    });
}

void RegisterReviveScreen2() {
    engine::Templates::Register("ReviveScreen2", [](engine::Transform* parent) {
        engine::GameObject* root = ui::Stretch("ReviveScreen2", parent);
        auto* screen = root->AddComponent<ReviveScreen2>();
        engine::GameObject* panel = BuildCountdown(screen, root, "SAVE ME!");

        engine::GameObject* clock = ui::Rect("Clock", panel->transform, {0.5f, 0.44f}, {}, {190.f, 190.f});
        ui::AddImage(clock, palette::Orange, "UI/Coin")->raycastTarget = false;
        // The "8" is only a starting text; the screen holds the label so that it can be changed as
        // time runs.
        screen->CountdownText =
            ui::AddText(ui::Stretch("CountdownText", clock->transform), "8", 120, palette::White);

        // The enemy waits above the panel, aiming at the figure.
        engine::GameObject* enemy = ui::Rect("Enemy", root->transform, {0.82f, 0.87f}, {}, {220.f, 220.f});
        // Body is a separate child so that the idle bob moves it alone, while the enemy object
        // keeps its anchored place.
        engine::GameObject* body = ui::Rect("Body", enemy->transform, {0.5f, 0.5f}, {}, {220.f, 220.f});
        ui::AddSlicedImage(body, palette::Red, "UI/Panel")->raycastTarget = false;
        ui::AddText(ui::Stretch("Face", body->transform), "!", 140, palette::White);
        engine::GameObject* flash =
            ui::Rect("Flash", enemy->transform, {0.5f, 1.f}, {0.f, 40.f}, {160.f, 160.f});
        ui::AddImage(flash, palette::Gold, "UI/Coin")->raycastTarget = false;
        // "Idle" has no track for the flash, so it must start at zero size or it would show before
        // the shot.
        flash->transform->SetLocalScale(engine::Vector3::zero());
        auto* enemyAnim = enemy->AddComponent<engine::Animator>();
        enemyAnim->SetController(EnemyController());
        screen->EnemyAni = enemyAnim;

        // Added last so that it lies over all the buttons. Though invisible, it catches touches
        // once activated, and it starts inactive so that the buttons work.
        engine::GameObject* mask = ui::Stretch("TouchMask", root->transform);
        ui::AddImage(mask, engine::Color::clear());
        mask->SetActive(false);
        screen->TouchMask = mask;
        return root;
    });
}

}  // namespace layout
