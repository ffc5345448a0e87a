/*
 * Ends the run when a body part of the figure enters a solid part of a wall, unless that part is
 * harmless, the wall is already passed, the player is invincible or the run is over. The state
 * changes first, then the figure falls, and GamePlay hears of the loss last.
 */
#include "game/ObstaclProp.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/CameraShake.h"
#include "game/GamePlay.h"
#include "game/GameView.h"
#include "game/PlayerContral.h"
#include "game/PropComplete.h"

// Without a PropComplete among the parents the reference stays empty, and touches still count as
// hits.
void ObstaclProp::Awake() {
    PropComplete = GetComponentInParent<::PropComplete>();
}

void ObstaclProp::OnTriggerEnter(engine::Collider* other) {
    if (!other->CompareTag("Player")) return;
    if (can) return;
    if (::PropComplete* zone = PropComplete.get(); zone && zone->HasComplete) return;
    GamePlay* gp = GamePlay::Instance.get();
    if (!gp) return;
    PlayerContral* player = gp->player.get();
    if (!player || player->playerState == PlayerState::invincible) return;
    // Further parts falling through the wall once the run is lost must not start the fall again.
    if (player->playerState == PlayerState::Result) return;
    player->playerState = PlayerState::Result;
    player->Fail();
    if (engine::Camera* cam = engine::Camera::main())
        if (auto* shake = cam->gameObject->GetComponent<CameraShake>()) shake->ShakeIt();
    GameView::Current().HideComboNumber();
    gp->gamestart = false;
    gp->GameFail();
}
