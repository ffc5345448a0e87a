/*
 * Connects sprite colour to the tween system. Two properties pair a getter with a setter, Kinds
 * registers them, and the shortcuts pass the resulting kind to MakeTween with the target and end
 * value.
 */
#include "engine/render/SpriteTweens.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenProperty.h"

namespace engine {
namespace {

// The tween system hands back the object the tween was made on, which the shortcut typed.
SpriteRenderer& AsSprite(Object& o) {
    // The cast is unchecked, so these kinds must be used only on a SpriteRenderer.
    return static_cast<SpriteRenderer&>(o);
}
const SpriteRenderer& AsSprite(const Object& o) {
    return static_cast<const SpriteRenderer&>(o);
}

constexpr TweenProperty kSpriteColor{"SpriteRenderer.color",
                                     [](const Object& o) {
                                         const Color c = AsSprite(o).color;
                                         // Channel order r, g, b, a must match the setter below
                                         // and the end value in TweenColor.
                                         return TweenValue{{c.r, c.g, c.b, c.a}};
                                     },
                                     [](Object& o, TweenValue t) {
                                         AsSprite(o).color = {t.v[0], t.v[1], t.v[2], t.v[3]};
                                     }};
// The setter writes alpha alone, so a fade leaves r, g and b as other code set them.
constexpr TweenProperty kSpriteAlpha{"SpriteRenderer.color.a",
                                     [](const Object& o) { return TweenValue{{AsSprite(o).color.a}}; },
                                     [](Object& o, TweenValue t) { AsSprite(o).color.a = t.v[0]; }};

struct SpriteKinds {
    TweenKind color, alpha;
};
// Registered by the first sprite tween.
const SpriteKinds& Kinds() {
    // A function-local static is initialised once, so later tweens reuse the same kinds.
    static const SpriteKinds kinds{TweenKinds::Register(kSpriteColor), TweenKinds::Register(kSpriteAlpha)};
    return kinds;
}

}  // namespace

Tween TweenFade(SpriteRenderer* target, float endAlpha, float duration) {
    return MakeTween("TweenFade", Kinds().alpha, target, {{endAlpha}}, duration);
}

Tween TweenColor(SpriteRenderer* target, Color end, float duration) {
    return MakeTween("TweenColor", Kinds().color, target, {{end.r, end.g, end.b, end.a}}, duration);
}

}  // namespace engine
