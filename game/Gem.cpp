/*
 * Remembers where the HUD coin icon stands when the gem is created, then on the first contact with
 * a player part hides the gem, counts it on the level and hands it to the UI manager.
 */
#include "game/Gem.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "game/GamePlay.h"
#include "game/Level.h"
#include "services/AudioManager.h"
#include "ui/CoinUI.h"
#include "ui/GameScreen.h"
#include "ui/UIManager.h"

void Gem::Awake() {
    UIManager* ui = UIManager::Instance.get();
    GameScreen* hud = ui ? ui->GameScreen.get() : nullptr;
    CoinUI* coins = hud ? hud->coinUI.get() : nullptr;
    engine::Animator* icon = coins ? coins->icon.get() : nullptr;
    // A missing link anywhere in the UI chain ends here and leaves v3 unset by this call.
    if (!icon) return;
    // The interface may not have been laid out yet in the frame the level is built.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(icon->transform)) rt->ForceUpdateRectTransforms();
    v3 = icon->transform->position();
}

void Gem::OnTriggerEnter(engine::Collider* other) {
    if (!isfirst || !other->CompareTag("Player")) return;
    // Cleared before the rest, so another body part touching the gem cannot count it twice.
    isfirst = false;
    gameObject->SetActive(false);
    GamePlay* gp = GamePlay::Instance.get();
    if (::Level* level = gp ? gp->Level.get() : nullptr) ++level->GemCount;
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySound("coin_collect_04", 1.f);
    if (UIManager* ui = UIManager::Instance.get()) ui->ShowGem(this);
}
