/*
 * On waking, plays the named state from a randomly drawn time, or does nothing without an
 * animator.
 */
#include "game/AnimStartRandom.h"

#include "engine/core/Random.h"

void AnimStartRandom::Awake() {
    if (engine::Animator* anim = Anim.get())
        anim->Play(animName, 0, engine::Random::Range(startTimeRangeMin, startTimeRangeMax));
}
