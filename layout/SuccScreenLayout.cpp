#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/CoinFly.h"
#include "ui/CoinUI.h"
#include "ui/SuccScreen.h"

namespace palette = layout::ui::palette;

namespace layout {
namespace {

constexpr int kFlyCoins = 10;

// The bonus coins pop out around the reward panel's coin and are then launched one by one.
engine::ControllerPtr CoinFlyController() {
    static const engine::ControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("CoinFly");
        int layer = c->AddLayer("Base Layer");
        auto clip = std::make_shared<engine::AnimationClip>("CoinFly", 0.35f);
        clip->wrapMode = engine::WrapMode::Clamp;
        auto& scale = clip->ScaleTrack("");
        scale.AddKey(0.f, engine::Vector3::one() * 0.2f);
        scale.AddKey(0.2f, engine::Vector3::one() * 1.15f);
        scale.AddKey(0.35f, engine::Vector3::one());
        c->AddState(layer, "CoinFly", clip);
        return engine::ControllerPtr(std::move(c));
    }();
    return controller;
}

CoinFly* BuildCoinFly(engine::Transform* parent, engine::GameObject* counter) {
    engine::GameObject* go = ui::Rect("CoinFly", parent, {0.5f, 0.54f}, {}, {400.f, 400.f});
    auto* anim = go->AddComponent<engine::Animator>();
    anim->SetController(CoinFlyController());
    for (int i = 0; i < kFlyCoins; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kFlyCoins;
        engine::GameObject* coin = ui::Rect("Coin" + std::to_string(i), go->transform, {0.5f, 0.5f},
                                            {std::cos(a) * 130.f, std::sin(a) * 130.f}, {80.f, 80.f});
        ui::AddImage(coin, palette::Gold, "UI/Coin")->raycastTarget = false;
    }
    auto* fly = go->AddComponent<CoinFly>();
    fly->FlyCoinsAnim = anim;
    fly->m_coinui = counter;
    engine::Ref<CoinFly> ref = fly;
    anim->AddStateEndListener([ref](int, std::string_view state) {
        if (CoinFly* f = ref.get(); f && state == "CoinFly") f->OnCoinFlyAnimEnd();
    });
    // Shown by the screen when the bonus is paid.
    go->SetActive(false);
    return fly;
}

}  // namespace

void RegisterSuccScreen() {
    engine::Templates::Register("SuccScreen", [](engine::Transform* parent) {
        engine::GameObject* root = ui::Stretch("SuccScreen", parent);
        ui::AddImage(root, palette::Dim);
        auto* screen = root->AddComponent<SuccScreen>();

        ui::AddText(ui::Rect("Title", root->transform, {0.5f, 0.8f}, {}, {960.f, 180.f}), "EXCELLENT!", 120,
                    palette::Gold);
        screen->LevelText = ui::AddText(
            ui::Rect("LevelText", root->transform, {0.5f, 0.72f}, {}, {600.f, 100.f}), "LEVEL 1", 72);

        engine::GameObject* reward = ui::Rect("Reward", root->transform, {0.5f, 0.54f}, {}, {760.f, 300.f});
        ui::AddImage(reward, engine::Color::FromBytes(255, 255, 255, 40), "UI/Panel")->raycastTarget = false;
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
        screen->coinFly = BuildCoinFly(root->transform, counter);

        engine::GameObject* mask = ui::Stretch("TouchMask", root->transform);
        ui::AddImage(mask, engine::Color::clear());
        mask->SetActive(false);
        screen->TouchMask = mask;
        return root;
    });
}

}  // namespace layout
