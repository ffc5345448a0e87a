/*
 * Connects fields of UI types to the tween system. Each property pairs a getter that packs a field
 * into a TweenValue with a setter that unpacks it; Kinds registers the properties and keeps the
 * resulting kinds, and each shortcut passes one of them to MakeTween with its target and an end
 * value packed in the same slot order.
 */
#include "engine/ui/UITweens.h"

#include "engine/math/Mathf.h"
#include "engine/tween/TweenProperty.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The tween system hands back the object the tween was made on, which the shortcut typed.
template <class T>
T& As(Object& o) {
    // The cast is unchecked, so a kind must only be paired with a target of the type its property
    // names; the shortcuts' parameter types ensure that.
    return static_cast<T&>(o);
}
template <class T>
const T& As(const Object& o) {
    return static_cast<const T&>(o);
}

TweenValue Of(Color c) {
    // The slot order r, g, b, a is the one the setter of kGraphicColor reads back.
    return {{c.r, c.g, c.b, c.a}};
}
TweenValue Of(float f) {
    return {{f}};
}

constexpr TweenProperty kAnchoredPosition{"RectTransform.anchoredPosition",
                                          [](const Object& o) {
                                              const Vector2 p = As<RectTransform>(o).anchoredPosition;
                                              return TweenValue{{p.x, p.y}};
                                          },
                                          [](Object& o, TweenValue t) {
                                              // Writes the field alone; the transform follows at
                                              // the next layout. If other code moves the
                                              // transform's x or y before then, UpdateLayout takes
                                              // that position over and this value is lost.
                                              As<RectTransform>(o).anchoredPosition = {t.v[0], t.v[1]};
                                          }};
constexpr TweenProperty kGraphicColor{"Graphic.color",
                                      [](const Object& o) { return Of(As<Graphic>(o).color); },
                                      [](Object& o, TweenValue t) {
                                          As<Graphic>(o).color = {t.v[0], t.v[1], t.v[2], t.v[3]};
                                      }};
// Shares its channel with kGraphicColor, so a TweenFade and a TweenColor running on the same
// graphic both write alpha.
constexpr TweenProperty kGraphicAlpha{"Graphic.color.a",
                                      [](const Object& o) { return Of(As<Graphic>(o).color.a); },
                                      [](Object& o, TweenValue t) { As<Graphic>(o).color.a = t.v[0]; }};
constexpr TweenProperty kGroupAlpha{"CanvasGroup.alpha",
                                    [](const Object& o) { return Of(As<CanvasGroup>(o).alpha); },
                                    [](Object& o, TweenValue t) { As<CanvasGroup>(o).alpha = t.v[0]; }};
// SetFillAmount clamps, so an overshooting ease stays within [0, 1].
constexpr TweenProperty kFillAmount{"Image.fillAmount",
                                    [](const Object& o) { return Of(As<Image>(o).fillAmount()); },
                                    [](Object& o, TweenValue t) { As<Image>(o).SetFillAmount(t.v[0]); }};

struct UIKinds {
    TweenKind anchoredPosition, graphicColor, graphicAlpha, groupAlpha, fillAmount;
};
// Registered by the first tween of a UI type.
const UIKinds& Kinds() {
    // The initialisers fill UIKinds by position and all have the same type, so a swapped pair
    // would still compile but drive the wrong field. Keep this order equal to the members'.
    static const UIKinds kinds{TweenKinds::Register(kAnchoredPosition), TweenKinds::Register(kGraphicColor),
                               TweenKinds::Register(kGraphicAlpha), TweenKinds::Register(kGroupAlpha),
                               TweenKinds::Register(kFillAmount)};
    return kinds;
}

}  // namespace

Tween TweenAnchorPos(RectTransform* target, Vector2 end, float duration) {
    return MakeTween("TweenAnchorPos", Kinds().anchoredPosition, target, {{end.x, end.y}}, duration);
}

Tween TweenFade(Graphic* target, float endAlpha, float duration) {
    return MakeTween("TweenFade", Kinds().graphicAlpha, target, Of(endAlpha), duration);
}

Tween TweenFade(CanvasGroup* target, float endAlpha, float duration) {
    return MakeTween("TweenFade", Kinds().groupAlpha, target, Of(endAlpha), duration);
}

Tween TweenColor(Graphic* target, Color end, float duration) {
    return MakeTween("TweenColor", Kinds().graphicColor, target, Of(end), duration);
}

Tween TweenFillAmount(Image* target, float end, float duration) {
    // The end is clamped as well as the setter: a linear tween from 0 to 1.5 would otherwise look
    // full after two thirds of the duration and then stand still.
    return MakeTween("TweenFillAmount", Kinds().fillAmount, target, Of(Mathf::Clamp01(end)), duration);
}

}  // namespace engine
