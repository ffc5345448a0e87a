/*
 * Turns the first touch by a body part into one counted gem, a sound and a request to the view for
 * the flight.
 */
#include "game/Gem.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/GamePlay.h"
#include "game/GameView.h"
#include "game/Level.h"
#include "services/AudioManager.h"

void Gem::Awake() {
    if (std::optional<engine::Vector3> at = GameView::Current().CoinIconPosition()) v3 = *at;
}

void Gem::OnTriggerEnter(engine::Collider* other) {
    if (!isfirst || !other->CompareTag("Player")) return;
    // Cleared before anything else, so a second body part touching the gem adds nothing.
    isfirst = false;
    gameObject->SetActive(false);
    GamePlay* gp = GamePlay::Instance.get();
    if (::Level* level = gp ? gp->Level.get() : nullptr) ++level->GemCount;
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySound("coin_collect_04", 1.f);
    GameView::Current().ShowGem(this);
}
