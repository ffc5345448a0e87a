#pragma once
// Tween shortcuts for sprite renderers, in the manner of engine/tween/Tweening.h: each starts from
// the value the target has when the tween starts, holds the target weakly, and gives an inactive
// handle and a warning for a null target.
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class SpriteRenderer;

// The colour's alpha alone; the other channels stay free for other code.
Tween TweenFade(SpriteRenderer* target, float endAlpha, float duration);
// All four channels, alpha included.
Tween TweenColor(SpriteRenderer* target, Color end, float duration);

}  // namespace engine
