#include "engine/animation/Animator.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/CoinUI.h"
#include "ui/GameScreen.h"

using engine::Color;

namespace layout {

engine::GameObject* BuildGameScreen(engine::Transform* parent) {
    engine::GameObject* hud = ui::Stretch("GameScreen", parent);
    auto* screen = hud->AddComponent<GameScreen>();

    screen->LevelText = ui::AddText(
        ui::Rect("LevelText", hud->transform, {0.5f, 1.f}, {0.f, -170.f}, {600.f, 100.f}), "LEVEL 1", 72);
    screen->IdleScreen = ui::Stretch("IdleScreen", hud->transform);

    engine::Button* reset =
        ui::MakeButton("BtnReset", hud->transform, {1.f, 1.f}, {-110.f, -170.f}, {140.f, 140.f}, "R");
    auto* resetAnim = reset->gameObject->AddComponent<engine::Animator>();
    resetAnim->SetController(ui::PulseController("BtnReset", {"Idle", "Click"}));
    screen->BtnReset = resetAnim;

    screen->guide1 = ui::Rect("Guide1", hud->transform, {0.5f, 0.22f}, {}, {900.f, 120.f});
    ui::AddText(screen->guide1.get(), "DRAG TO FIT THE WALL", 64);
    screen->guide2 = ui::Rect("Guide2", hud->transform, {0.5f, 0.15f}, {}, {140.f, 140.f});
    ui::AddImage(screen->guide2.get(), Color::white(), "Guide/Hand")->raycastTarget = false;

    engine::GameObject* bar = ui::Rect("Progress", hud->transform, {0.5f, 1.f}, {0.f, -270.f}, {700.f, 40.f});
    ui::AddImage(bar, Color::FromBytes(255, 255, 255, 90))->raycastTarget = false;
    engine::Image* fill = ui::AddImage(ui::Stretch("Fill", bar->transform), Color::FromBytes(255, 210, 70));
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    fill->SetFillAmount(0.f);
    screen->Process = fill;
    // Shown by the start of each run from the second level on.
    bar->SetActive(false);

    engine::GameObject* coins =
        ui::Rect("CoinUI", hud->transform, {0.f, 1.f}, {180.f, -170.f}, {280.f, 100.f});
    auto* coinUI = coins->AddComponent<CoinUI>();
    engine::GameObject* icon = ui::Rect("Icon", coins->transform, {0.f, 0.5f}, {50.f, 0.f}, {90.f, 90.f});
    ui::AddImage(icon, Color::FromBytes(255, 205, 40), "UI/Coin")->raycastTarget = false;
    auto* iconAnim = icon->AddComponent<engine::Animator>();
    iconAnim->SetController(ui::PulseController("CoinIcon", {"Idle"}));
    coinUI->icon = iconAnim;
    coinUI->CoinNum =
        ui::AddText(ui::Rect("CoinNum", coins->transform, {0.f, 0.5f}, {185.f, 0.f}, {160.f, 90.f}), "0", 60);
    screen->coinUI = coinUI;
    return hud;
}

}  // namespace layout
