/*
 * Slides the level root towards the figure each physics step, at a speed taken from the number of
 * zones passed, and can push it back after a hit. Both read the figure through the flow controller
 * and do nothing without it.
 */
#include "game/Level.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/GamePlay.h"
#include "game/PlayerContral.h"

// With 10 walls and 11 gaps, idx 10 gives 0, idx 11 gives 2 and idx 20 gives 11, capped to 10. An
// empty table gives -1, which FixedUpdate tests for.
int Level::TimeGapIndex(int idx, int propCount, int gapCount) {
    int a = idx - propCount;
    int k = a <= 0 ? 0 : a + 1;
    if (k >= gapCount) k = gapCount - 1;
    return k;
}

int Level::GetTimeGapIdx() const {
    return TimeGapIndex(idx, static_cast<int>(Props.size()), static_cast<int>(TimeGap.size()));
}

void Level::FixedUpdate() {
    GamePlay* gp = GamePlay::Instance.get();
    // The home screen covers a run left for it: its walls wait.
    if (!gp || !gp->gamestart || gp->GameState == ::GameState::Hall) return;
    PlayerContral* player = gp->player.get();
    engine::GameObject* wudi = gp->Wudi.get();
    if (player && player->playerState == PlayerState::invincible) {
        Speed = PropGap / 1.6f;
        if (wudi && !wudi->activeSelf()) wudi->SetActive(true);
    } else {
        int k = GetTimeGapIdx();
        if (k >= 0) Speed = PropGap / TimeGap[static_cast<size_t>(k)];
        if (wudi && wudi->activeSelf()) wudi->SetActive(false);
    }
    // Along the root's own backward axis.
    transform->Translate(transform->localRotation() * engine::Vector3::back() *
                         (Speed * engine::Time::deltaTime()));
}

void Level::MoveClear(int prop, float clearance) {
    if (prop < 0 || prop >= static_cast<int>(Props.size())) return;
    engine::Transform* wall = Props[static_cast<size_t>(prop)].get();
    GamePlay* gp = GamePlay::Instance.get();
    PlayerContral* player = gp ? gp->player.get() : nullptr;
    if (!wall || !player) return;
    // Measured along world z. A wall 0.5 ahead with a clearance of 5 moves the whole track by 4.5;
    // one already far enough stays.
    const float ahead = wall->position().z - player->transform->position().z;
    if (ahead >= clearance) return;
    // The opposite of the way the track moves in play.
    transform->Translate(transform->localRotation() * engine::Vector3::forward() * (clearance - ahead));
}
