#pragma once
// Steps the screens all take: showing or hiding one of their parts (which may be gone), the click
// of a button, and the level of the run they are shown over.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/GamePlay.h"
#include "services/AudioManager.h"

namespace screen_steps {

inline void Show(const engine::Ref<engine::GameObject>& ref, bool on) {
    if (engine::GameObject* go = ref.get()) go->SetActive(on);
}

inline void ButtonSound() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayButtonSound();
}

inline int32_t RunLevel() {
    GamePlay* gp = GamePlay::Instance.get();
    return gp ? gp->CurrentLevel : 0;
}

// The number the player knows a level by, the HUD's: level n is the player's (n-1)th, because the
// first level teaches the drag and is the tutorial, not level 0.
inline std::string LevelNumberText(int32_t level) {
    return level <= 1 ? "TUTORIAL" : std::to_string(level - 1);
}

// The level's name on a screen: "LEVEL n-1", or the tutorial.
inline std::string LevelTitle(int32_t level) {
    return level <= 1 ? "TUTORIAL" : "LEVEL " + LevelNumberText(level);
}

}  // namespace screen_steps
