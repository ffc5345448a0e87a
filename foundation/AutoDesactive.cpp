/*
 * Destroys the object by timer, animation event or hiding; Desactive only hides it, which still
 * leads to destruction when DismissWhenInvisible is set.
 */
#include "foundation/AutoDesactive.h"

#include "engine/core/World.h"

void AutoDesactive::Init() {
    StartCoroutine(DestorySelf());
}

engine::Routine AutoDesactive::DestorySelf() {
    // The clock and Delay are read once as the wait begins, so changing either field later does
    // not affect a running countdown.
    if (IgnoreTimeScale)
        co_await engine::WaitForSecondsRealtime(Delay);
    else
        co_await engine::WaitForSeconds(Delay);
    engine::Destroy(gameObject);
    co_await engine::NextFrame();
}

void AutoDesactive::Desactive() {
    gameObject->SetActive(false);
}

void AutoDesactive::OnAnimationPlayFinished(int) {
    if (DismissByAnimEvent) engine::Destroy(gameObject);
}
void AutoDesactive::OnAnimationPlayFinished2(int) {
    if (DismissByAnimEvent) engine::Destroy(gameObject);
}

void AutoDesactive::OnDisable() {
    // Only hiding the object dismisses it; switching this component off alone does not.
    if (DismissWhenInvisible && !IsDestroying() && !gameObject->activeInHierarchy())
        engine::Destroy(gameObject);
}
