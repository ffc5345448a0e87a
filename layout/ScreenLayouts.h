#pragma once
// The interface of the main scene and the templates of the screens made on demand, one file each.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

class CoinFly;

namespace layout {

// The interface root with the screen manager, its always-present screens and its two layers.
engine::GameObject* BuildInterface(engine::Transform* parent);
// The screens that always exist, under the interface root.
engine::GameObject* BuildGameScreen(engine::Transform* parent);
engine::GameObject* BuildMainScreen(engine::Transform* parent);
// A coin counter (icon and number) that follows the player's coins.
engine::GameObject* BuildCoinCounter(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos);
// The flying-coins effect: ten coins around a point that fly into the counter; its launch is bound to
// the end of its "CoinFly" animation. Left shown, its animator enabled.
CoinFly* BuildCoinFly(engine::Transform* parent, engine::GameObject* counter, engine::Vector2 anchor);
// A root for the screen of a scene loaded over the main one: a canvas scaled as the main interface.
engine::GameObject* BuildOverlayCanvas(std::string name);

// Templates of the screens the manager creates.
void RegisterSuccScreen();
void RegisterFailScreen();
void RegisterCompleteScreen();
void RegisterReviveScreen();
void RegisterPausedScreen();
void RegisterSkinReward();
void RegisterReviveScreen2();
void RegisterCoinReward();
void RegisterSettingScreen();
void RegisterShopScreen();
void RegisterGemIcon();

inline void RegisterScreenTemplates() {
    RegisterSuccScreen();
    RegisterFailScreen();
    RegisterCompleteScreen();
    RegisterReviveScreen();
    RegisterPausedScreen();
    RegisterSkinReward();
    RegisterReviveScreen2();
    RegisterCoinReward();
    RegisterSettingScreen();
    RegisterShopScreen();
    RegisterGemIcon();
}

// The scenes "CoinReward" and "SkinReward", loaded over the main one, each holding its screen.
void RegisterCoinRewardScene();
void RegisterSkinRewardScene();

}  // namespace layout
