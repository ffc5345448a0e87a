#pragma once
// The world's tweens: a pool of tween records reused through a free list, advanced in the Animate
// phase (order 0, before the animators at 10), each on scaled or unscaled time. Game code makes
// tweens with the shortcuts of Tweens.h; this class is what they and the handles talk to.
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
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem final : public WorldSystem {
public:
    // What a tween drives. Every kind but Float, Callback and Sequence reads and writes one engine
    // field of its target directly.
    enum class Kind : uint8_t {
        Sequence,
        Callback,
        Float,
        Move,
        LocalMove,
        AnchorPos,
        Scale,
        GraphicColor,
        GraphicAlpha,
        SpriteColor,
        SpriteAlpha,
        GroupAlpha,
        FillAmount,
    };

    TweenSystem();
    ~TweenSystem() override;

    // The current world's system, made on first use.
    static TweenSystem& Get();
    // The current world's system when it exists (handles use this; no world means no tween).
    static TweenSystem* Find();

    int Order() const override { return 0; }
    void Animate() override;

    // A tween of kind (not Sequence, Callback or Float) from the driven object's current value, read
    // when the tween starts, to the end value (up to four floats: x y z, r g b a, or one value). The
    // driven object is its first target.
    detail::TweenId CreateTweener(Kind kind, Object* driven, const float* end, float duration);
    detail::TweenId CreateFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                                float duration);
    detail::TweenId CreateCallback(float delay, TweenCallback fn, bool ignoreTimeScale);
    detail::TweenId CreateSequence();

    // Kills the tweens made on target (not those nested in a sequence); returns how many.
    int KillTarget(const Object* target, bool complete);
    void KillAll(bool complete);
    // Active tweens (not nested) on the target.
    int CountTarget(const Object* target) const;
    // Active, unpaused, unfinished tweens that are not nested in a sequence.
    int PlayingCount() const;
    // Records in the pool, used or free (for tests of reuse).
    size_t PoolSize() const { return m_recordCount; }

    // The handle operations (see Tween.h).
    bool IsActive(detail::TweenId id) const { return Live(id) != nullptr; }
    bool IsPlaying(detail::TweenId id) const;
    bool IsComplete(detail::TweenId id) const;
    float Duration(detail::TweenId id) const;
    float Elapsed(detail::TweenId id) const;
    void SetDelay(detail::TweenId id, float seconds);
    void SetEase(detail::TweenId id, Ease ease);
    void SetUpdate(detail::TweenId id, bool ignoreTimeScale);
    void SetAutoKill(detail::TweenId id, bool autoKill);
    void SetTarget(detail::TweenId id, Object* target);
    void SetCallback(detail::TweenId id, int which, TweenCallback fn);
    void Pause(detail::TweenId id);
    void Play(detail::TweenId id);
    void TogglePause(detail::TweenId id);
    void Kill(detail::TweenId id, bool complete);
    void Complete(detail::TweenId id);
    void Insert(detail::TweenId seq, float atPosition, detail::TweenId child);
    void Append(detail::TweenId seq, detail::TweenId child);
    void Join(detail::TweenId seq, detail::TweenId child);
    void AppendInterval(detail::TweenId seq, float seconds);
    void PrependInterval(detail::TweenId seq, float seconds);
    void InsertCallback(detail::TweenId seq, float atPosition, TweenCallback fn);

    enum Callback : int { kOnStart = 0, kOnUpdate, kOnComplete, kOnKill, kCallbackCount };

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    enum class State : uint8_t { Free, Alive, Killed };
    enum class TargetKind : uint8_t { None, Component, GameObject, Other };

    struct Record {
        // Hot: read every frame.
        uint32_t generation = 0;
        State state = State::Free;
        Kind kind = Kind::Callback;
        Ease ease = kDefaultEase;
        TargetKind targetKind = TargetKind::None;
        TargetKind drivenKind = TargetKind::None;
        bool playing = false;
        bool started = false;
        bool complete = false;
        bool autoKill = true;
        bool unscaled = false;
        uint8_t callbackMask = 0;
        uint32_t targetSlot = UINT32_MAX;
        uint32_t targetGeneration = 0;
        uint32_t drivenSlot = UINT32_MAX;
        uint32_t drivenGeneration = 0;
        uint32_t createdFrame = 0;  // low bits of the frame count: only compared with the current frame
        float delay = 0.f;
        float duration = 0.f;
        double elapsed = 0.0;  // since it began, the delay included (top-level tweens only)
        float from[4] = {};
        float to[4] = {};
        // Structure.
        uint32_t parent = kNone;
        float position = 0.f;      // start on the parent's timeline
        float lastPosition = 0.f;  // sequences: where Join inserts
        uint32_t targetPrev = kNone, targetNext = kNone;
    };
    // Cold: kept apart so that the frame's pass over the hot records stays in cache.
    struct Extra {
        TweenCallback callbacks[kCallbackCount];
        std::function<float()> getter;
        std::function<void(float)> setter;
        std::vector<uint32_t> children;  // sequences, sorted by position
    };

    static constexpr uint32_t kPageBits = 8;
    static constexpr uint32_t kPageSize = 1u << kPageBits;

    Record& At(uint32_t i) { return m_pages[i >> kPageBits][i & (kPageSize - 1)]; }
    const Record& At(uint32_t i) const { return m_pages[i >> kPageBits][i & (kPageSize - 1)]; }
    Extra& Cold(uint32_t i) { return m_extraPages[i >> kPageBits][i & (kPageSize - 1)]; }
    const Extra& Cold(uint32_t i) const { return m_extraPages[i >> kPageBits][i & (kPageSize - 1)]; }
    Record* Live(detail::TweenId id);
    const Record* Live(detail::TweenId id) const;
    // Live and not nested in a sequence: the tweens that can be controlled directly.
    Record* LiveTopLevel(detail::TweenId id, const char* operation);
    bool Alive(uint32_t index, uint32_t generation) const {
        const Record& r = At(index);
        return r.state == State::Alive && r.generation == generation;
    }
    uint32_t Allocate(Kind kind);
    detail::TweenId IdOf(uint32_t index) const { return {index, At(index).generation}; }

    static TargetKind KindOf(const Object* o);
    static Object* ResolveLive(TargetKind kind, uint32_t slot, uint32_t generation);
    void LinkTarget(uint32_t index, Object* target);
    void UnlinkTarget(uint32_t index);
    // The live driven object, nullptr when there is none; false when it or the target is gone.
    bool ResolveDriven(const Record& r, Object*& out) const;

    // Plays a record to `time` (seconds since it began, its delay included). False when the record
    // was killed on the way.
    bool Goto(uint32_t index, double time);
    bool GotoChildren(uint32_t index, double local);
    void CaptureStart(uint32_t index, Object* target);
    void Apply(uint32_t index, Object* target, float eased);
    bool Invoke(uint32_t index, int which);
    void CompleteNow(uint32_t index);
    void KillNow(uint32_t index);
    void Recycle(uint32_t index);
    bool AcceptChild(uint32_t seq, uint32_t child);
    void PlaceChild(uint32_t seq, uint32_t child, float position);

    std::vector<std::unique_ptr<Record[]>> m_pages;
    std::vector<std::unique_ptr<Extra[]>> m_extraPages;
    uint32_t m_recordCount = 0;
    std::vector<uint32_t> m_free;
    std::vector<uint32_t> m_active;      // top-level records, in creation order
    std::vector<uint32_t> m_graveyard;   // killed top-level records waiting for reuse
    std::vector<uint32_t> m_targetHead;  // by object slot: first top-level record on that target
    std::vector<detail::TweenId> m_scratch;
    bool m_activeDirty = false;
};

}  // namespace engine
