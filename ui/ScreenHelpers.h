#pragma once
// Steps the screens all take: showing or hiding one of their parts (which may be gone), the click
// of a button, and the level of the run they are shown over.
#include <cstdint>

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

}  // namespace screen_steps
