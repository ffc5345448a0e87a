#include "ads/SkipButton.h"
#include "engine/animation/Animator.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/CoinUI.h"
#include "ui/GameScreen.h"
#include "ui/UIRectLayout.h"

using engine::Color;
using engine::GameObject;
namespace palette = layout::ui::palette;

namespace layout {
namespace {
// One drag of the guide's hand there and back.
constexpr float kGuideSeconds = 1.8f;
}  // namespace

engine::GameObject* BuildCoinCounter(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos) {
    engine::GameObject* coins = ui::Rect("CoinUI", parent, anchor, pos, {280.f, 100.f});
    ui::AddSlicedImage(coins, Color::FromBytes(0, 0, 0, 90), "UI/Pill")->raycastTarget = false;
    auto* coinUI = coins->AddComponent<CoinUI>();
    engine::GameObject* icon = ui::Rect("Icon", coins->transform, {0.f, 0.5f}, {50.f, 0.f}, {90.f, 90.f});
    ui::AddImage(icon, palette::Gold, "UI/Coin")->raycastTarget = false;
    auto* iconAnim = icon->AddComponent<engine::Animator>();
    iconAnim->SetController(ui::PulseController("CoinIcon", {"Idle"}));
    coinUI->icon = iconAnim;
    coinUI->CoinNum = ui::Outlined(
        ui::AddText(ui::Rect("CoinNum", coins->transform, {0.f, 0.5f}, {185.f, 0.f}, {160.f, 90.f}), "0", 60),
        4.f);
    return coins;
}

// Portrait, 1080 x 1920 reference: the counters and buttons keep to the top and the right edge so
// the middle and the lower half stay free for the drag.
engine::GameObject* BuildGameScreen(engine::Transform* parent) {
    engine::GameObject* hud = ui::Stretch("GameScreen", parent);
    hud->AddComponent<UIRectLayout>();
    auto* screen = hud->AddComponent<GameScreen>();

    screen->LevelText = ui::Outlined(ui::AddText(
        ui::Rect("LevelText", hud->transform, {0.5f, 1.f}, {0.f, -170.f}, {400.f, 100.f}), "LEVEL 1", 72));
    screen->IdleScreen = ui::Stretch("IdleScreen", hud->transform);

    engine::Button* setting = ui::MakeButton("BtnSetting", hud->transform, {1.f, 1.f}, {-100.f, -170.f},
                                             {120.f, 120.f}, "\u2699", palette::Gold, 80);
    ui::OnClick(setting, screen, &GameScreen::OnClickSetting);

    engine::Button* reset = ui::MakeButton("BtnReset", hud->transform, {1.f, 1.f}, {-100.f, -320.f},
                                           {120.f, 120.f}, "\u21BB", palette::Gold, 80);
    auto* resetAnim = reset->gameObject->AddComponent<engine::Animator>();
    resetAnim->SetController(ui::PulseController("BtnReset", {"Idle", "Click"}));
    screen->BtnReset = resetAnim;
    ui::OnClick(reset, screen, &GameScreen::OnClickReset);

    engine::Button* shop = ui::MakeButton("BtnSkin", hud->transform, {0.f, 1.f}, {100.f, -320.f},
                                          {120.f, 120.f}, "$", palette::Gold, 72);
    ui::OnClick(shop, screen, &GameScreen::OnClickSkin);

    engine::Button* back = ui::MakeButton("BtnBack", hud->transform, {0.f, 1.f}, {100.f, -470.f},
                                          {120.f, 120.f}, "\u2302", palette::Gold, 80);
    ui::OnClick(back, screen, &GameScreen::OnClickBack);

    // Shown by the skip component while a video is ready, from the level it names on.
    auto* skip = hud->AddComponent<SkipButton>();
    engine::Button* skipButton =
        ui::MakeButton("BtnSkip", hud->transform, {1.f, 0.5f}, {-160.f, 160.f}, {260.f, 120.f}, "\u25B6 SKIP",
                       palette::Orange, 52, palette::White);
    skip->Button = skipButton->gameObject;
    ui::OnClick(skipButton, skip, &SkipButton::OnClickSkip);
    skipButton->gameObject->SetActive(false);

    screen->guide1 = ui::Rect("Guide1", hud->transform, {0.5f, 0.22f}, {}, {900.f, 120.f});
    ui::Outlined(ui::AddText(screen->guide1.get(), "DRAG TO FIT THE WALL", 64));
    // The hand shows the drag it asks for: to and fro along the line the finger would take.
    screen->guide2 = ui::Rect("Guide2", hud->transform, {0.5f, 0.15f}, {}, {520.f, 180.f});
    GameObject* hand = ui::Rect("Hand", screen->guide2->transform, {0.5f, 0.5f}, {}, {128.f, 160.f});
    ui::AddImage(hand, Color::white(), "UI/Hand")->raycastTarget = false;
    screen->guide2->AddComponent<engine::Animator>()->SetController(
        ui::LoopSlideController("Guide", "Hand", 190.f, kGuideSeconds));
    // A glass figure judges the pose only while the finger is down: the line says so at the first.
    screen->BonusGuide = ui::Rect("BonusGuide", hud->transform, {0.5f, 0.22f}, {}, {1000.f, 120.f});
    ui::Outlined(ui::AddText(screen->BonusGuide.get(), "HOLD AND COPY THE GLASS POSE", 52));
    screen->BonusGuide->SetActive(false);

    engine::Image* fill =
        ui::ProgressBar("Progress", hud->transform, {0.5f, 1.f}, {0.f, -270.f}, {700.f, 40.f});
    engine::GameObject* bar = fill->transform->parent()->gameObject;
    screen->Process = fill;
    // Shown by the start of each run from the second level on.
    bar->SetActive(false);

    screen->coinUI = BuildCoinCounter(hud->transform, {0.f, 1.f}, {180.f, -170.f})->GetComponent<CoinUI>();
    return hud;
}

}  // namespace layout
