#include "game/PlayerShadow.h"

#include "game/FigureRig.h"
#include "game/GamePlay.h"
#include "game/PlayerContral.h"

void PlayerShadow::Init() {
    GamePlay* gp = GamePlay::Instance.get();
    playerContral = gp ? gp->player : engine::Ref<PlayerContral>();
    if (PlayerContral* figure = playerContral.get()) {
        // The figure dies with its level; the shadow may be gone first when its scene unloads.
        engine::Ref<PlayerShadow> self = this;
        figure->onChanged.Add([self](float t) {
            if (PlayerShadow* s = self.get()) s->OnPose(t);
        });
    }
    OnPose(0.5f);
}

void PlayerShadow::OnPose(float t) {
    if (engine::Animator* a = anim.get()) a->Play(FigureRig::kStateName, 0, t);
}
