#pragma once
// Tween shortcuts, as game code writes them: `TweenMove(transform, end, 1.f).OnComplete(fn)`.
// Each starts from the target's value at the moment the tween starts (after its delay) and uses the
// default ease (OutQuad) unless SetEase says otherwise. The target is held weakly: see TweenSystem.h.
// A null target gives an inactive handle and a warning.
#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;
class RectTransform;
class Graphic;
class Image;
class SpriteRenderer;
class CanvasGroup;

// World position.
Tween TweenMove(Transform* target, Vector3 end, float duration);
Tween TweenLocalMove(Transform* target, Vector3 end, float duration);
Tween TweenAnchorPos(RectTransform* target, Vector2 end, float duration);
// Local scale, per axis or the same on all three.
Tween TweenScale(Transform* target, Vector3 end, float duration);
Tween TweenScale(Transform* target, float end, float duration);
// The colour's alpha alone; the other channels stay free for other code.
Tween TweenFade(Graphic* target, float endAlpha, float duration);
Tween TweenFade(SpriteRenderer* target, float endAlpha, float duration);
Tween TweenFade(CanvasGroup* target, float endAlpha, float duration);
// All four channels, alpha included.
Tween TweenColor(Graphic* target, Color end, float duration);
Tween TweenColor(SpriteRenderer* target, Color end, float duration);
// The image's fill amount; the end and every value on the way stay within [0, 1].
Tween TweenFillAmount(Image* target, float end, float duration);
// Kills every tween made with target as its target (not those inside a sequence, which go with
// their sequence); with complete, each first jumps to its end. Returns how many were killed.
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
