#pragma once
// Tween shortcuts for the UI toolkit's types, in the manner of engine/tween/Tweening.h: each starts
// from the value the target has when the tween starts, holds the target weakly, and gives an
// inactive handle and a warning for a null target.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

Tween TweenAnchorPos(RectTransform* target, Vector2 end, float duration);
// The colour's alpha alone; the other channels stay free for other code.
Tween TweenFade(Graphic* target, float endAlpha, float duration);
Tween TweenFade(CanvasGroup* target, float endAlpha, float duration);
// All four channels, alpha included.
Tween TweenColor(Graphic* target, Color end, float duration);
// The image's fill amount; the end and every value on the way stay within [0, 1].
Tween TweenFillAmount(Image* target, float end, float duration);

}  // namespace engine
