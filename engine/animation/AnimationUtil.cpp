/*
 * Restarts or poses the default clip of a legacy animation, keeping no state of its own. Both
 * functions find the state by the clip's name and do nothing when the clip or that state is
 * missing.
 */
#include "engine/animation/AnimationUtil.h"

#include "engine/animation/Animation.h"

namespace engine::AnimationUtil {

void PlayFromStart(Animation& anim) {
    const AnimationClip* clip = anim.clip();
    if (!clip) return;
    AnimationState* state = anim[clip->name];
    if (!state) return;
    anim.SetEnabled(false);
    anim.SetEnabled(true);
    anim.Stop();
    state->SetNormalizedTime(0.f);
    anim.Play(state->name());
}

void MoveToNormalizedTime(Animation& anim, float t) {
    const AnimationClip* clip = anim.clip();
    if (!clip) return;
    AnimationState* state = anim[clip->name];
    if (!state) return;
    state->SetNormalizedTime(t);
    anim.Play();
    anim.Sample();
    anim.Stop();
}

}  // namespace engine::AnimationUtil
