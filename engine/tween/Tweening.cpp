#include "engine/tween/Tweening.h"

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

Tween Make(const char* name, Kind kind, Object* target, float x, float y, float z, float w, float duration) {
    if (!target) {
        Log::Warning(std::string(name) + ": no target, no tween");
        return Tween();
    }
    const float end[4] = {x, y, z, w};
    return Tween(TweenSystem::Get().CreateTweener(kind, target, end, duration));
}

}  // namespace

Tween TweenMove(Transform* target, Vector3 end, float duration) {
    return Make("TweenMove", Kind::Move, target, end.x, end.y, end.z, 0.f, duration);
}

Tween TweenLocalMove(Transform* target, Vector3 end, float duration) {
    return Make("TweenLocalMove", Kind::LocalMove, target, end.x, end.y, end.z, 0.f, duration);
}

Tween TweenAnchorPos(RectTransform* target, Vector2 end, float duration) {
    return Make("TweenAnchorPos", Kind::AnchorPos, target, end.x, end.y, 0.f, 0.f, duration);
}

Tween TweenScale(Transform* target, Vector3 end, float duration) {
    return Make("TweenScale", Kind::Scale, target, end.x, end.y, end.z, 0.f, duration);
}

Tween TweenScale(Transform* target, float end, float duration) {
    return Make("TweenScale", Kind::Scale, target, end, end, end, 0.f, duration);
}

Tween TweenFade(Graphic* target, float endAlpha, float duration) {
    return Make("TweenFade", Kind::GraphicAlpha, target, 0.f, 0.f, 0.f, endAlpha, duration);
}

Tween TweenFade(SpriteRenderer* target, float endAlpha, float duration) {
    return Make("TweenFade", Kind::SpriteAlpha, target, 0.f, 0.f, 0.f, endAlpha, duration);
}

Tween TweenFade(CanvasGroup* target, float endAlpha, float duration) {
    return Make("TweenFade", Kind::GroupAlpha, target, endAlpha, 0.f, 0.f, 0.f, duration);
}

Tween TweenColor(Graphic* target, Color end, float duration) {
    return Make("TweenColor", Kind::GraphicColor, target, end.r, end.g, end.b, end.a, duration);
}

Tween TweenColor(SpriteRenderer* target, Color end, float duration) {
    return Make("TweenColor", Kind::SpriteColor, target, end.r, end.g, end.b, end.a, duration);
}

Tween TweenFillAmount(Image* target, float end, float duration) {
    return Make("TweenFillAmount", Kind::FillAmount, target, Mathf::Clamp01(end), 0.f, 0.f, 0.f, duration);
}

int KillTweensOf(Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->KillTarget(target, complete) : 0;
}

namespace Tweens {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    if (!setter) {
        Log::Warning("Tweens.To: no setter, no tween");
        return Tween();
    }
    return Tween(TweenSystem::Get().CreateFloat(std::move(getter), std::move(setter), end, duration));
}

engine::Sequence Sequence() {
    return engine::Sequence(TweenSystem::Get().CreateSequence());
}

int Kill(Object* target, bool complete) {
    return KillTweensOf(target, complete);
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

}  // namespace Tweens

namespace TweenTimers {

Tween DelayedCall(float delay, TweenCallback fn, bool ignoreTimeScale) {
    return Tween(TweenSystem::Get().CreateCallback(delay, std::move(fn), ignoreTimeScale));
}

Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    if (!onUpdate) {
        Log::Warning("TweenTimers.Float: no update function, no tween");
        return Tween();
    }
    return Tweens::To([from] { return from; }, std::move(onUpdate), to, duration);
}

}  // namespace TweenTimers

}  // namespace engine
