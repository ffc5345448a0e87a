#pragma once
// The world's tweens: records from a pool, advanced in the Animate phase (order 0, before the
// animators at 10), each on scaled or unscaled time. Game code makes tweens with the shortcuts
// (Tweening.h, and those of the layers that own the tweened types); this class is what they and the
// handles talk to.
//
// Timing: a tween made during a frame first advances in the next frame, by that frame's delta, so a
// 1 s tween made at time T ends in the first frame at or after T + 1 (as WaitForSeconds does). Time
// left over when a delay ends carries into the tween.
//
// A tween drives the object it was made on for its whole life. Its target is only a key: the object
// that KillTweensOf finds it by, the driven object itself unless SetTarget names another. Both are
// weak: a tween whose driven object or target is destroyed (or marked for destruction) is killed at
// its next update without touching either and without OnUpdate or OnComplete. Inside a sequence
// only that nested tween is dropped; the sequence keeps its timing and goes on.
//
// Callbacks run on the main thread during Animate (or inside Kill/Complete when called directly);
// an exception thrown by one is logged and the tween goes on. Records of killed tweens are reused
// only after the Animate pass, so a callback may kill its own tween safely.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPool.h"
#include "engine/tween/TweenProperty.h"

namespace engine {

class TweenSystem final : public WorldSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    // The current world's system, made on first use.
    static TweenSystem& Get();
    // The current world's system when it exists (handles use this; no world means no tween).
    static TweenSystem* Find();

    int Order() const override { return 0; }
    void Animate() override;

    // A tween of a registered kind from the driven object's value, read when the tween starts, to
    // end. The driven object is its first target. See MakeTween for a kind that was never
    // registered.
    detail::TweenId CreateTweener(TweenKind kind, Object* driven, TweenValue end, float duration);
    detail::TweenId CreateFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                                float duration);
    detail::TweenId CreateCallback(float delay, TweenCallback fn, bool ignoreTimeScale);
    detail::TweenId CreateSequence();

    // Kills the tweens whose target is target (not those nested in a sequence); returns how many.
    int KillTarget(const Object* target, bool complete);
    void KillAll(bool complete);
    // Active tweens (not nested) whose target is target.
    int CountTarget(const Object* target) const;
    // Active, unpaused, unfinished tweens that are not nested in a sequence.
    int PlayingCount() const;
    // Records in the pool, used or free (for tests of reuse).
    size_t PoolSize() const { return m_pool.size(); }

    // The handle operations (see Tween.h).
    bool IsActive(detail::TweenId id) const { return m_pool.Live(id) != nullptr; }
    bool IsPlaying(detail::TweenId id) const;
    bool IsComplete(detail::TweenId id) const;
    float Duration(detail::TweenId id) const;
    float Elapsed(detail::TweenId id) const;
    void SetDelay(detail::TweenId id, float seconds);
    void SetEase(detail::TweenId id, Ease ease);
    void SetUpdate(detail::TweenId id, bool ignoreTimeScale);
    void SetAutoKill(detail::TweenId id, bool autoKill);
    void SetTarget(detail::TweenId id, Object* target);
    void SetCallback(detail::TweenId id, TweenCallbackSlot which, TweenCallback fn);
    void Pause(detail::TweenId id);
    void Play(detail::TweenId id);
    void TogglePause(detail::TweenId id);
    void Kill(detail::TweenId id, bool complete);
    void Complete(detail::TweenId id);

    // Building sequences (TweenSequence.cpp).
    void Insert(detail::TweenId seq, float atPosition, detail::TweenId child);
    void Append(detail::TweenId seq, detail::TweenId child);
    void Join(detail::TweenId seq, detail::TweenId child);
    void AppendInterval(detail::TweenId seq, float seconds);
    void PrependInterval(detail::TweenId seq, float seconds);
    void InsertCallback(detail::TweenId seq, float atPosition, TweenCallback fn);

private:
    using Record = TweenRecord;
    static constexpr uint32_t kNone = TweenRecord::kNone;
    // Same slack as the scheduler's wake-ups: sums of float frame deltas must not cost a frame.
    static constexpr double kTimeTolerance = 1e-5;

    // Durations, delays and positions: NaN and negatives become 0.
    static float NonNegative(float v) { return v > 0.f ? v : 0.f; }

    uint32_t Allocate(TweenRecord::Type type);
    // Live and not nested in a sequence: the tweens that can be controlled directly.
    Record* LiveTopLevel(detail::TweenId id, const char* operation);

    void LinkTarget(uint32_t index, Object* target);
    void UnlinkTarget(uint32_t index);
    // The live driven object, null when there is none; false when it or the target is gone.
    bool ResolveDriven(uint32_t index, Object*& out) const;

    // Plays a record to `time` (seconds since it began, its delay included). False when the record
    // was killed on the way.
    bool Goto(uint32_t index, double time);
    bool GotoChildren(uint32_t index, double local);
    void CaptureStart(uint32_t index, Object* driven);
    void Apply(uint32_t index, Record& r, Object* driven, float eased);
    bool Invoke(uint32_t index, TweenCallbackSlot which);
    void CompleteNow(uint32_t index);
    void KillNow(uint32_t index);
    bool AcceptChild(uint32_t seq, uint32_t child);
    void PlaceChild(uint32_t seq, uint32_t child, float position);

    TweenPool m_pool;
    const TweenProperty* m_properties;   // the process's table of kinds
    std::vector<uint32_t> m_active;      // top-level records, in creation order
    std::vector<uint32_t> m_graveyard;   // killed top-level records waiting for reuse
    std::vector<uint32_t> m_targetHead;  // by object slot: first top-level record with that target
    std::vector<detail::TweenId> m_scratch;
    bool m_activeDirty = false;
};

}  // namespace engine
