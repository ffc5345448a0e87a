/*
 * A collider tagged "Player" entering the trigger zeroes the level's combo count, plays a sound
 * and hides the combo number; a missing level or audio manager skips just its own step.
 */
#include "game/SimpleProp.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/GamePlay.h"
#include "game/GameView.h"
#include "game/Level.h"
#include "services/AudioManager.h"

void SimpleProp::OnTriggerEnter(engine::Collider* other) {
    if (!other->CompareTag("Player")) return;
    GamePlay* gp = GamePlay::Instance.get();
    if (::Level* level = gp ? gp->Level.get() : nullptr) level->CombCount = 0;
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySound("coin_collect_04", 1.f);
    GameView::Current().HideComboNumber();
}
