/*
 * Starts the opening animation and schedules the win, looking up the flow controller only when the
 * delay ends.
 */
#include "game/WoedenChestProp.h"

#include "game/GamePlay.h"

void WoedenChestProp::PlayAnim() {
    if (engine::Animator* a = anim.get()) a->SetTrigger("Open");
    Invoke("GameSuccess", 2.f, [] {
        if (GamePlay* gp = GamePlay::Instance.get()) gp->GameSuccess();
    });
}
