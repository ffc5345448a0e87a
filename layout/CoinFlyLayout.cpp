/*
 * Builds the ring of bonus coins and the pop-in animation that plays before they fly. Ten coin
 * images hang under one object whose animator scales that object, so the whole ring grows
 * together. When the clip's state ends, a listener tells the CoinFly component, which also holds
 * the counter passed in by the caller.
 */
#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/CoinFly.h"

namespace palette = layout::ui::palette;

namespace layout {
namespace {

// Ten coins of 80 units on a circle of radius 130 sit about 80.3 units apart, so they just touch;
// a higher count or a larger coin makes neighbours overlap unless the radius grows too.
constexpr int kFlyCoins = 10;

// The bonus coins pop out around the reward panel's coin and are then launched one by one.
engine::ControllerPtr CoinFlyController() {
    // Built on the first call and then shared by each later ring, so a change made to it through
    // one animator's controller would show in the others.
    static const engine::ControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("CoinFly");
        int layer = c->AddLayer("Base Layer");
        auto clip = std::make_shared<engine::AnimationClip>("CoinFly", 0.35f);
        clip->wrapMode = engine::WrapMode::Clamp;
        // The empty path addresses the animator's own object, so the coins keep their local
        // positions and scales while their parent goes from 0.2 through 1.15 to 1.
        auto& scale = clip->ScaleTrack("");
        scale.AddKey(0.f, engine::Vector3::one() * 0.2f);
        scale.AddKey(0.2f, engine::Vector3::one() * 1.15f);
        scale.AddKey(0.35f, engine::Vector3::one());
        c->AddState(layer, "CoinFly", clip);
        return engine::ControllerPtr(std::move(c));
    }();
    return controller;
}

}  // namespace

CoinFly* BuildCoinFly(engine::Transform* parent, engine::GameObject* counter, engine::Vector2 anchor) {
    engine::GameObject* go = ui::Rect("CoinFly", parent, anchor, {}, {400.f, 400.f});
    auto* anim = go->AddComponent<engine::Animator>();
    anim->SetController(CoinFlyController());
    for (int i = 0; i < kFlyCoins; ++i) {
        // Coins are spaced evenly around the full circle: coin 0 is at (130, 0), and coin 1, at 36
        // degrees, is at about (105, 76).
        const float a = 6.2831853f * static_cast<float>(i) / kFlyCoins;
        engine::GameObject* coin = ui::Rect("Coin" + std::to_string(i), go->transform, {0.5f, 0.5f},
                                            {std::cos(a) * 130.f, std::sin(a) * 130.f}, {80.f, 80.f});
        ui::AddImage(coin, palette::Gold, "UI/Coin")->raycastTarget = false;
    }
    auto* fly = go->AddComponent<CoinFly>();
    fly->FlyCoinsAnim = anim;
    fly->m_coinui = counter;
    engine::Ref<CoinFly> ref = fly;
    // The state name must match the one added in CoinFlyController, or the end of the pop is never
    // reported. The reference is checked at call time, so a CoinFly that is gone by then is
    // skipped.
    anim->AddStateEndListener([ref](int, std::string_view state) {
        if (CoinFly* f = ref.get(); f && state == "CoinFly") f->OnCoinFlyAnimEnd();
    });
    return fly;
}

}  // namespace layout
