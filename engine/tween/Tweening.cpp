/*
 * Gives game code its entry points for tweens: transform moves and scales, float tweens,
 * sequences, timers, and calls that kill or count. The transform shortcuts pair a registered kind,
 * which knows how to read and write one property, with an end value packed into a TweenValue, and
 * pass both to MakeTween. Float tweens, sequences and timers go through TweenSystem::Get, which
 * makes the system when needed, while killing and counting use Find, so they never create one just
 * to learn that it is empty.
 */
#include "engine/tween/Tweening.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenProperty.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// The cast is unchecked; it holds because the kinds below are only paired with Transform pointers.
Transform& AsTransform(Object& o) {
    return static_cast<Transform&>(o);
}
const Transform& AsTransform(const Object& o) {
    return static_cast<const Transform&>(o);
}
TweenValue Of(Vector3 p) {
    // The fourth lane is left at zero, so blending all four lanes does no harm.
    return {{p.x, p.y, p.z}};
}
Vector3 ToVector3(TweenValue t) {
    return {t.v[0], t.v[1], t.v[2]};
}

// The first function supplies the start value once, when the tween begins; the second writes the
// blended value at every step.
constexpr TweenProperty kPosition{"Transform.position",
                                  [](const Object& o) { return Of(AsTransform(o).position()); },
                                  [](Object& o, TweenValue t) { AsTransform(o).SetPosition(ToVector3(t)); }};
constexpr TweenProperty kLocalPosition{
    "Transform.localPosition", [](const Object& o) { return Of(AsTransform(o).localPosition()); },
    [](Object& o, TweenValue t) { AsTransform(o).SetLocalPosition(ToVector3(t)); }};
constexpr TweenProperty kLocalScale{
    "Transform.localScale", [](const Object& o) { return Of(AsTransform(o).localScale()); },
    [](Object& o, TweenValue t) { AsTransform(o).SetLocalScale(ToVector3(t)); }};

struct TransformKinds {
    TweenKind position, localPosition, localScale;
};
// Registered by the first transform tween.
const TransformKinds& Kinds() {
    // A function-local static is initialized once, even with several threads, so repeated calls do
    // not register the kinds again.
    static const TransformKinds kinds{TweenKinds::Register(kPosition), TweenKinds::Register(kLocalPosition),
                                      TweenKinds::Register(kLocalScale)};
    return kinds;
}

}  // namespace

Tween TweenMove(Transform* target, Vector3 end, float duration) {
    return MakeTween("TweenMove", Kinds().position, target, Of(end), duration);
}

Tween TweenLocalMove(Transform* target, Vector3 end, float duration) {
    return MakeTween("TweenLocalMove", Kinds().localPosition, target, Of(end), duration);
}

Tween TweenScale(Transform* target, Vector3 end, float duration) {
    return MakeTween("TweenScale", Kinds().localScale, target, Of(end), duration);
}

Tween TweenScale(Transform* target, float end, float duration) {
    // One number scales all axes alike: 2 becomes {2, 2, 2}.
    return MakeTween("TweenScale", Kinds().localScale, target, Of({end, end, end}), duration);
}

int KillTweensOf(Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->KillTarget(target, complete) : 0;
}

namespace Tweens {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    // Only the setter is required; without a getter the tween starts from 0.
    if (!setter) {
        Log::Warning("Tweens.To: no setter, no tween");
        return Tween();
    }
    return Tween(TweenSystem::Get().CreateFloat(std::move(getter), std::move(setter), end, duration));
}

// The return type is qualified because this function's own name hides the class inside the
// namespace.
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
    // True for a paused tween as well, but not for one nested in a sequence.
    return s && s->CountTarget(target) > 0;
}

int TotalPlayingTweens() {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->PlayingCount() : 0;
}

}  // namespace Tweens

namespace TweenTimers {

Tween DelayedCall(float delay, TweenCallback fn, bool ignoreTimeScale) {
    // Even with a delay of 0, fn waits for the Animate pass of a later frame instead of running
    // inside this call.
    return Tween(TweenSystem::Get().CreateCallback(delay, std::move(fn), ignoreTimeScale));
}

Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    if (!onUpdate) {
        Log::Warning("TweenTimers.Float: no update function, no tween");
        return Tween();
    }
    // The getter returns a copy of from, so that is the start value. The first update already
    // includes a frame's delta: 0 to 10 over 2 s, with a linear ease and a 0.5 s frame, first
    // passes 2.5.
    return Tweens::To([from] { return from; }, std::move(onUpdate), to, duration);
}

}  // namespace TweenTimers

}  // namespace engine
