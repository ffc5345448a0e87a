// The operations behind the handles: each finds the current world's tween system, and does nothing
// (or reads false or 0) when there is none.
#include "engine/tween/Tween.h"

#include "engine/tween/TweenSystem.h"

namespace engine::detail {
namespace {

// Runs f at once or not at all, so the lambdas below may capture their parameters by reference.
// With no system, a callback passed in is dropped without being called.
template <class F>
void With(F&& f) {
    if (TweenSystem* s = TweenSystem::Find()) f(*s);
}

}  // namespace

bool TweenIsActive(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s && s->IsActive(id);
}
bool TweenIsPlaying(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s && s->IsPlaying(id);
}
bool TweenIsComplete(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s && s->IsComplete(id);
}
// The 0 for a missing system looks the same as a tween of no length; IsActive tells them apart.
float TweenDuration(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Duration(id) : 0.f;
}
// Not directly comparable with the duration, which leaves the delay out: with a delay of 0.5 and a
// duration of 1, the tween is halfway at 1.0.
float TweenElapsed(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Elapsed(id) : 0.f;
}
void TweenSetDelay(TweenId id, float seconds) {
    With([&](TweenSystem& s) { s.SetDelay(id, seconds); });
}
void TweenSetEase(TweenId id, Ease ease) {
    With([&](TweenSystem& s) { s.SetEase(id, ease); });
}
void TweenSetUpdate(TweenId id, bool ignoreTimeScale) {
    With([&](TweenSystem& s) { s.SetUpdate(id, ignoreTimeScale); });
}
void TweenSetAutoKill(TweenId id, bool autoKill) {
    With([&](TweenSystem& s) { s.SetAutoKill(id, autoKill); });
}
void TweenSetTarget(TweenId id, Object* target) {
    With([&](TweenSystem& s) { s.SetTarget(id, target); });
}
// The four callback setters differ only in the slot they name. The function is moved on through
// the captured reference, which is sound because the lambda runs at most once.
void TweenOnStart(TweenId id, TweenCallback fn) {
    With([&](TweenSystem& s) { s.SetCallback(id, TweenCallbackSlot::OnStart, std::move(fn)); });
}
void TweenOnUpdate(TweenId id, TweenCallback fn) {
    With([&](TweenSystem& s) { s.SetCallback(id, TweenCallbackSlot::OnUpdate, std::move(fn)); });
}
void TweenOnComplete(TweenId id, TweenCallback fn) {
    With([&](TweenSystem& s) { s.SetCallback(id, TweenCallbackSlot::OnComplete, std::move(fn)); });
}
void TweenOnKill(TweenId id, TweenCallback fn) {
    With([&](TweenSystem& s) { s.SetCallback(id, TweenCallbackSlot::OnKill, std::move(fn)); });
}
void TweenPause(TweenId id) {
    With([&](TweenSystem& s) { s.Pause(id); });
}
void TweenPlay(TweenId id) {
    With([&](TweenSystem& s) { s.Play(id); });
}
void TweenTogglePause(TweenId id) {
    With([&](TweenSystem& s) { s.TogglePause(id); });
}
// Kills in either case; complete only chooses whether the tween jumps to its end first.
// TweenComplete instead leaves a tween with auto-kill off alive.
void TweenKill(TweenId id, bool complete) {
    With([&](TweenSystem& s) { s.Kill(id, complete); });
}
void TweenComplete(TweenId id) {
    With([&](TweenSystem& s) { s.Complete(id); });
}
void SequenceInsert(TweenId seq, float atPosition, TweenId child) {
    With([&](TweenSystem& s) { s.Insert(seq, atPosition, child); });
}
void SequenceAppend(TweenId seq, TweenId child) {
    With([&](TweenSystem& s) { s.Append(seq, child); });
}
// Takes no position: the system remembers where the last child went in the sequence's own record.
void SequenceJoin(TweenId seq, TweenId child) {
    With([&](TweenSystem& s) { s.Join(seq, child); });
}
void SequenceAppendInterval(TweenId seq, float seconds) {
    With([&](TweenSystem& s) { s.AppendInterval(seq, seconds); });
}
// Positions chosen earlier go stale: after prepending 0.5, a child that sat at 1.0 is at 1.5, and
// a later insert at 1.0 lands before it.
void SequencePrependInterval(TweenId seq, float seconds) {
    With([&](TweenSystem& s) { s.PrependInterval(seq, seconds); });
}
void SequenceInsertCallback(TweenId seq, float atPosition, TweenCallback fn) {
    With([&](TweenSystem& s) { s.InsertCallback(seq, atPosition, std::move(fn)); });
}
void SequenceAppendCallback(TweenId seq, TweenCallback fn) {
    With([&](TweenSystem& s) {
        // The end of the timeline is read before the insert, so a sequence lasting 1.5 seconds
        // gets the callback at 1.5. The sequence's own delay is not part of that figure.
        float at = s.Duration(seq);
        s.InsertCallback(seq, at, std::move(fn));
    });
}

}  // namespace engine::detail
