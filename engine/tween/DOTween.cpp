/*
 * Starts tweens on common fields of scene and UI objects, and kills or counts them by target. The
 * DO shortcuts pack their end value into four floats and share one helper, which answers a null
 * target with a warning and an inactive handle. Creation goes through TweenSystem::Get, while
 * killing and counting go through Find, so with no system they do nothing or read as 0 or false.
 * The system keeps the tweens; callers get back only a handle.
 */
#include "engine/tween/DOTween.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

using Kind = TweenSystem::Kind;

// The kind decides how the four lanes are read, so a shortcut must fill them in the order its kind
// expects. Name serves only the warning.
Tween Make(const char* name, Kind kind, Object* target, float x, float y, float z, float w, float duration) {
    if (!target) {
        Log::Warning(std::string(name) + ": no target, no tween");
        return Tween();
    }
    const float end[4] = {x, y, z, w};
    return Tween(TweenSystem::Get().CreateTweener(kind, target, end, duration));
}

}  // namespace

Tween DOMove(Transform* target, Vector3 end, float duration) {
    return Make("DOMove", Kind::Move, target, end.x, end.y, end.z, 0.f, duration);
}

Tween DOLocalMove(Transform* target, Vector3 end, float duration) {
    return Make("DOLocalMove", Kind::LocalMove, target, end.x, end.y, end.z, 0.f, duration);
}

Tween DOAnchorPos(RectTransform* target, Vector2 end, float duration) {
    return Make("DOAnchorPos", Kind::AnchorPos, target, end.x, end.y, 0.f, 0.f, duration);
}

Tween DOScale(Transform* target, Vector3 end, float duration) {
    return Make("DOScale", Kind::Scale, target, end.x, end.y, end.z, 0.f, duration);
}

// Uniform scale: 2 becomes the end value (2, 2, 2) of the same Scale kind.
Tween DOScale(Transform* target, float end, float duration) {
    return Make("DOScale", Kind::Scale, target, end, end, end, 0.f, duration);
}

// Alpha travels in the fourth lane, where DOColor puts it too.
Tween DOFade(Graphic* target, float endAlpha, float duration) {
    return Make("DOFade", Kind::GraphicAlpha, target, 0.f, 0.f, 0.f, endAlpha, duration);
}

Tween DOFade(SpriteRenderer* target, float endAlpha, float duration) {
    return Make("DOFade", Kind::SpriteAlpha, target, 0.f, 0.f, 0.f, endAlpha, duration);
}

// Here alpha goes in the first lane, unlike the other two overloads; kind and lane have to change
// together.
Tween DOFade(CanvasGroup* target, float endAlpha, float duration) {
    return Make("DOFade", Kind::GroupAlpha, target, endAlpha, 0.f, 0.f, 0.f, duration);
}

Tween DOColor(Graphic* target, Color end, float duration) {
    return Make("DOColor", Kind::GraphicColor, target, end.r, end.g, end.b, end.a, duration);
}

Tween DOColor(SpriteRenderer* target, Color end, float duration) {
    return Make("DOColor", Kind::SpriteColor, target, end.r, end.g, end.b, end.a, duration);
}

// The end is clamped before the tween is made, so 1.5 tweens to 1 over the full duration instead
// of reaching 1 early.
Tween DOFillAmount(Image* target, float end, float duration) {
    return Make("DOFillAmount", Kind::FillAmount, target, Mathf::Clamp01(end), 0.f, 0.f, 0.f, duration);
}

int DOKill(Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->KillTarget(target, complete) : 0;
}

namespace DOTween {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    if (!setter) {
        Log::Warning("DOTween.To: no setter, no tween");
        return Tween();
    }
    return Tween(TweenSystem::Get().CreateFloat(std::move(getter), std::move(setter), end, duration));
}

// Inside this namespace the function's name hides the class, hence the qualified engine::Sequence.
engine::Sequence Sequence() {
    return engine::Sequence(TweenSystem::Get().CreateSequence());
}

int Kill(Object* target, bool complete) {
    return DOKill(target, complete);
}

void KillAll(bool complete) {
    if (TweenSystem* s = TweenSystem::Find()) s->KillAll(complete);
}

bool IsTweening(Object* target) {
    TweenSystem* s = TweenSystem::Find();
    return s && s->CountTarget(target) > 0;
}

int TotalPlayingTweens() {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->PlayingCount() : 0;
}

}  // namespace DOTween

namespace DOVirtual {

Tween DelayedCall(float delay, TweenCallback fn, bool ignoreTimeScale) {
    return Tween(TweenSystem::Get().CreateCallback(delay, std::move(fn), ignoreTimeScale));
}

// Checks onUpdate itself, although To would refuse it as well, so that the warning names this
// function.
Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    if (!onUpdate) {
        Log::Warning("DOVirtual.Float: no update function, no tween");
        return Tween();
    }
    // From is captured by value: the getter runs after this call has returned, and yields the same
    // start whenever it is read.
    return DOTween::To([from] { return from; }, std::move(onUpdate), to, duration);
}

}  // namespace DOVirtual

}  // namespace engine
