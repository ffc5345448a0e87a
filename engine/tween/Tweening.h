#pragma once
// Tween shortcuts, as game code writes them: `TweenMove(transform, end, 1.f).OnComplete(fn)`.
// Each starts from the target's value at the moment the tween starts (after its delay) and uses the
// default ease (OutQuad) unless SetEase says otherwise. The target is held weakly: see TweenSystem.h.
// A null target gives an inactive handle and a warning. The shortcuts of types above the core live
// with their types: engine/ui/UITweens.h (graphics, canvas groups, rectangles) and
// engine/render/SpriteTweens.h (sprites).
#include <functional>

#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

// World position.
Tween TweenMove(Transform* target, Vector3 end, float duration);
Tween TweenLocalMove(Transform* target, Vector3 end, float duration);
// Local scale, per axis or the same on all three.
Tween TweenScale(Transform* target, Vector3 end, float duration);
Tween TweenScale(Transform* target, float end, float duration);
// Kills every tween whose target is target: the object it was made on, or the one SetTarget named
// instead (not those inside a sequence, which go with their sequence); with complete, each first
// jumps to its end. Returns how many were killed.
int KillTweensOf(Object* target, bool complete = false);

namespace Tweens {
// Any float: the start is read from getter when the tween starts, each step goes to setter.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
// An empty sequence, playing from the next frame; fill it in this frame.
engine::Sequence Sequence();
int Kill(Object* target, bool complete = false);
void KillAll(bool complete = false);
// Whether target has an active tween of its own (outside sequences).
bool IsTweening(Object* target);
// Active, unpaused, unfinished tweens outside sequences.
int TotalPlayingTweens();
}  // namespace Tweens

namespace TweenTimers {
// Calls fn after delay seconds, by default on real time so that a paused game still gets the call.
Tween DelayedCall(float delay, TweenCallback fn, bool ignoreTimeScale = true);
// A value from `from` to `to`, handed to onUpdate at every step.
Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);
}  // namespace TweenTimers

}  // namespace engine
