#pragma once
// The records behind tween handles. Records live in fixed pages that never move (a callback may
// hold a reference across the creation of other tweens) and are reused through a free list; each
// use gets a new generation, so a handle to an earlier use never reaches the next one.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenProperty.h"

namespace engine {

// How a tween knows the objects it refers to, so that it can tell one being destroyed.
enum class TweenObjectKind : uint8_t { None, Component, GameObject, Other };

enum class TweenCallbackSlot : uint8_t { OnStart, OnUpdate, OnComplete, OnKill, Count };

// What is read every frame; kept to 80 bytes, since the frame's pass streams through the records.
struct TweenRecord {
    enum class State : uint8_t { Free, Alive, Killed };
    // What the record plays: a timeline of others, a bare callback, a float through functions, or a
    // registered property of the driven object.
    enum class Type : uint8_t { Sequence, Callback, Float, Property };
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t generation = 0;
    State state = State::Free;
    Type type = Type::Callback;
    TweenKind kind = TweenKind::None;
    Ease ease = kDefaultEase;
    TweenObjectKind drivenKind = TweenObjectKind::None;
    TweenObjectKind targetKind = TweenObjectKind::None;
    uint8_t callbackMask = 0;
    bool playing : 1 = false;
    bool started : 1 = false;
    bool complete : 1 = false;
    bool autoKill : 1 = true;
    bool unscaled : 1 = false;
    bool targetIsDriven : 1 = false;  // the usual case, which spares a second look-up
    // The object written to, fixed at creation.
    uint32_t drivenSlot = UINT32_MAX;
    uint32_t drivenGeneration = 0;
    uint32_t createdFrame = 0;  // low bits of the frame count: only compared with the current frame
    float delay = 0.f;
    float duration = 0.f;
    double elapsed = 0.0;  // since it began, the delay included (top-level tweens only)
    TweenValue from, to;
    uint32_t parent = kNone;
    float position = 0.f;  // start on the parent's timeline

    bool Has(TweenCallbackSlot which) const { return (callbackMask & (1u << static_cast<int>(which))) != 0; }
};

// What is read only by the records that use it, or when a tween is made, found or killed.
struct TweenRecordExtra {
    TweenCallback callbacks[static_cast<int>(TweenCallbackSlot::Count)];
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::vector<uint32_t> children;  // sequences, sorted by position
    float lastPosition = 0.f;        // sequences: where Join inserts
    // The key KillTweensOf finds the tween by: the driven object unless SetTarget names another.
    // Top-level tweens with a target are linked in a list per target slot.
    uint32_t targetSlot = UINT32_MAX;
    uint32_t targetGeneration = 0;
    uint32_t targetPrev = TweenRecord::kNone, targetNext = TweenRecord::kNone;
};

class TweenPool {
public:
    TweenPool();
    ~TweenPool();
    TweenPool(const TweenPool&) = delete;
    TweenPool& operator=(const TweenPool&) = delete;

    // A record (and its cold part) in the initial state, alive, with a new generation.
    uint32_t Allocate(TweenRecord::Type type);
    // Returns the record, and a sequence's children with it, to the free list.
    void Free(uint32_t index);

    TweenRecord& At(uint32_t i) { return m_pages[i >> kPageBits][i & (kPageSize - 1)]; }
    const TweenRecord& At(uint32_t i) const { return m_pages[i >> kPageBits][i & (kPageSize - 1)]; }
    TweenRecordExtra& Cold(uint32_t i) { return m_extraPages[i >> kPageBits][i & (kPageSize - 1)]; }
    const TweenRecordExtra& Cold(uint32_t i) const {
        return m_extraPages[i >> kPageBits][i & (kPageSize - 1)];
    }

    // The record the id names while that use of it is alive; null otherwise.
    TweenRecord* Live(detail::TweenId id) { return const_cast<TweenRecord*>(std::as_const(*this).Live(id)); }
    const TweenRecord* Live(detail::TweenId id) const {
        if (id.index >= m_count) return nullptr;
        const TweenRecord& r = At(id.index);
        return r.state == TweenRecord::State::Alive && r.generation == id.generation ? &r : nullptr;
    }
    bool Alive(uint32_t index, uint32_t generation) const {
        const TweenRecord& r = At(index);
        return r.state == TweenRecord::State::Alive && r.generation == generation;
    }
    detail::TweenId IdOf(uint32_t index) const { return {index, At(index).generation}; }
    // Records made so far, used or free.
    uint32_t size() const { return m_count; }

private:
    static constexpr uint32_t kPageBits = 8;
    static constexpr uint32_t kPageSize = 1u << kPageBits;

    std::vector<std::unique_ptr<TweenRecord[]>> m_pages;
    std::vector<std::unique_ptr<TweenRecordExtra[]>> m_extraPages;
    uint32_t m_count = 0;
    std::vector<uint32_t> m_free;
};

}  // namespace engine
