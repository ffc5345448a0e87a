#pragma once
// The interface of the main scene and the templates of the screens made on demand, one file each.
#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

namespace layout {

// The interface root with the screen manager, its always-present screens and its two layers.
engine::GameObject* BuildInterface(engine::Transform* parent);
// The screens that always exist, under the interface root.
engine::GameObject* BuildGameScreen(engine::Transform* parent);
engine::GameObject* BuildMainScreen(engine::Transform* parent);
// A coin counter (icon and number) that follows the player's coins.
engine::GameObject* BuildCoinCounter(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos);

// Templates of the screens the manager creates.
void RegisterSuccScreen();
void RegisterFailScreen();
void RegisterCompleteScreen();
void RegisterReviveScreen();
void RegisterPausedScreen();
void RegisterSkinReward();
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
    RegisterSettingScreen();
    RegisterShopScreen();
    RegisterGemIcon();
}

}  // namespace layout
