/*
 * Waking starts a routine that waits out the delay and then destroys the whole object.
 */
#include "game/AutoDestroy.h"

#include "engine/core/World.h"

void AutoDestroy::Awake() {
    StartCoroutine(DestroyLater());
}

engine::Routine AutoDestroy::DestroyLater() {
    co_await engine::WaitForSeconds(delay);
    engine::Destroy(gameObject);
}
