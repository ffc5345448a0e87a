#pragma once
// Handles to tweens and sequences. A handle is a slot index and a generation into the world's
// TweenSystem; once its tween is killed (finished with auto-kill, killed, or its target destroyed)
// the handle reads as inactive and every call on it does nothing, even after the slot is reused.
//
// Setters chain (`TweenMove(t, p, 1.f).SetDelay(0.2f).SetEase(Ease::Linear).OnComplete(fn)`) and may be
// called until the tween starts. A tween added to a sequence belongs to it: it is played, paused and
// killed through the sequence, and calls that control it directly are ignored.
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class Object;

using TweenCallback = std::function<void()>;

namespace detail {
struct TweenId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
};
// The operations behind the handles; each is a no-op (or reads false/0) for a dead handle.
bool TweenIsActive(TweenId id);
bool TweenIsPlaying(TweenId id);
bool TweenIsComplete(TweenId id);
float TweenDuration(TweenId id);
float TweenElapsed(TweenId id);
void TweenSetDelay(TweenId id, float seconds);
void TweenSetEase(TweenId id, Ease ease);
void TweenSetUpdate(TweenId id, bool ignoreTimeScale);
void TweenSetAutoKill(TweenId id, bool autoKill);
void TweenSetTarget(TweenId id, Object* target);
void TweenOnStart(TweenId id, TweenCallback fn);
void TweenOnUpdate(TweenId id, TweenCallback fn);
void TweenOnComplete(TweenId id, TweenCallback fn);
void TweenOnKill(TweenId id, TweenCallback fn);
void TweenPause(TweenId id);
void TweenPlay(TweenId id);
void TweenTogglePause(TweenId id);
void TweenKill(TweenId id, bool complete);
void TweenComplete(TweenId id);
void SequenceInsert(TweenId seq, float atPosition, TweenId child);
void SequenceAppend(TweenId seq, TweenId child);
void SequenceJoin(TweenId seq, TweenId child);
void SequenceAppendInterval(TweenId seq, float seconds);
void SequencePrependInterval(TweenId seq, float seconds);
void SequenceInsertCallback(TweenId seq, float atPosition, TweenCallback fn);
void SequenceAppendCallback(TweenId seq, TweenCallback fn);
}  // namespace detail

// What every handle can answer and do.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(detail::TweenId id) : m_id(id) {}

    // Alive: not yet killed. A finished tween with auto-kill on is no longer active.
    bool IsActive() const { return detail::TweenIsActive(m_id); }
    // Active, not paused and not finished (a tween waiting out its delay is playing).
    bool IsPlaying() const { return detail::TweenIsPlaying(m_id); }
    // Reached its end (only observable with auto-kill off, or from its own callbacks).
    bool IsComplete() const { return detail::TweenIsComplete(m_id); }
    // Length without the delay; for a sequence, its whole timeline.
    float Duration() const { return detail::TweenDuration(m_id); }
    // Time played so far, the delay included.
    float Elapsed() const { return detail::TweenElapsed(m_id); }
    explicit operator bool() const { return IsActive(); }

    // Stops the tween for good. With complete, it first jumps to its end as if the remaining time had
    // passed at once (values, OnUpdate, nested callbacks, OnComplete), then is killed.
    void Kill(bool complete = false) { detail::TweenKill(m_id, complete); }
    // Jumps to the end and calls OnComplete; killed afterwards unless auto-kill is off.
    void Complete() { detail::TweenComplete(m_id); }

    detail::TweenId id() const { return m_id; }
    bool operator==(const TweenHandle& o) const {
        return m_id.index == o.m_id.index && m_id.generation == o.m_id.generation;
    }

protected:
    detail::TweenId m_id;
};

// The chaining setters, returning the handle's own type.
template <class Self>
class TweenSettings : public TweenHandle {
public:
    TweenSettings() = default;
    explicit TweenSettings(detail::TweenId id) : TweenHandle(id) {}

    // Seconds to wait before starting; the start value is read when the delay is over.
    Self& SetDelay(float seconds) { return Call(detail::TweenSetDelay, seconds); }
    Self& SetEase(Ease ease) { return Call(detail::TweenSetEase, ease); }
    // True: advance on unscaled (real) time, so the tween runs at time scale 0.
    Self& SetUpdate(bool ignoreTimeScale) { return Call(detail::TweenSetUpdate, ignoreTimeScale); }
    // False: keep the tween (complete, not playing) after it ends, until it is killed.
    Self& SetAutoKill(bool autoKill) { return Call(detail::TweenSetAutoKill, autoKill); }
    // The object whose destruction stops the tween and that KillTweensOf finds it by, in place of the
    // one it was made on. Only a key: the tween goes on driving the object it was made on.
    Self& SetTarget(Object* target) { return Call(detail::TweenSetTarget, target); }
    Self& OnStart(TweenCallback fn) { return Call(detail::TweenOnStart, std::move(fn)); }
    Self& OnUpdate(TweenCallback fn) { return Call(detail::TweenOnUpdate, std::move(fn)); }
    Self& OnComplete(TweenCallback fn) { return Call(detail::TweenOnComplete, std::move(fn)); }
    // Called whenever the tween is killed, however that happens (also when its target is lost).
    Self& OnKill(TweenCallback fn) { return Call(detail::TweenOnKill, std::move(fn)); }

    Self& Pause() { return Call(detail::TweenPause); }
    Self& Play() { return Call(detail::TweenPlay); }
    Self& TogglePause() { return Call(detail::TweenTogglePause); }

private:
    template <class F, class... A>
    Self& Call(F f, A&&... a) {
        f(m_id, std::forward<A>(a)...);
        return static_cast<Self&>(*this);
    }
};

class Sequence;

// A tween of one value (a tweener), a delayed call, or any tween seen through a plain handle.
class Tween : public TweenSettings<Tween> {
public:
    Tween() = default;
    explicit Tween(detail::TweenId id) : TweenSettings<Tween>(id) {}
    Tween(const Sequence& s);  // NOLINT: a sequence is a tween too
};
using Tweener = Tween;

// A timeline of tweens and callbacks, played as one tween. Build it in the frame it is made: once
// it has started, and once it sits inside another sequence, it takes no more children. Positions
// are seconds on the sequence's timeline; a child's own delay counts as part of its span.
class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(detail::TweenId id) : TweenSettings<Sequence>(id) {}

    // At the end of the timeline.
    Sequence& Append(const TweenHandle& t) { return Call(detail::SequenceAppend, t.id()); }
    // At the position of the last child appended, inserted or joined.
    Sequence& Join(const TweenHandle& t) { return Call(detail::SequenceJoin, t.id()); }
    Sequence& Insert(float atPosition, const TweenHandle& t) {
        detail::SequenceInsert(m_id, atPosition, t.id());
        return *this;
    }
    Sequence& AppendInterval(float seconds) { return Call(detail::SequenceAppendInterval, seconds); }
    // Shifts everything already in the sequence later by the interval.
    Sequence& PrependInterval(float seconds) { return Call(detail::SequencePrependInterval, seconds); }
    Sequence& AppendCallback(TweenCallback fn) { return Call(detail::SequenceAppendCallback, std::move(fn)); }
    Sequence& InsertCallback(float atPosition, TweenCallback fn) {
        detail::SequenceInsertCallback(m_id, atPosition, std::move(fn));
        return *this;
    }

private:
    template <class F, class A>
    Sequence& Call(F f, A&& a) {
        f(m_id, std::forward<A>(a));
        return *this;
    }
};

inline Tween::Tween(const Sequence& s) : TweenSettings<Tween>(s.id()) {}

}  // namespace engine
