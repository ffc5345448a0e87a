#pragma once
// Shortcuts on the legacy animation that screens use to restart a clip or pose it at a time.
namespace engine {

class Animation;

namespace AnimationUtil {
// Takes the default clip's state; disables and re-enables the component; stops; sets the state's
// normalized time to 0; plays the clip by name. Nothing without a default clip.
void PlayFromStart(Animation& anim);
// Sets the default clip's state to normalized time t, plays, samples the pose, stops.
void MoveToNormalizedTime(Animation& anim, float t);
}  // namespace AnimationUtil

}  // namespace engine
