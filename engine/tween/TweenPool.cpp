#include "engine/tween/TweenPool.h"

namespace engine {
namespace {

// Generations come from one counter for every world, so a handle kept from an earlier world (tests
// make one per case) can never match a record of a later one.
uint32_t g_nextGeneration = 1;

}  // namespace

TweenPool::TweenPool() = default;
TweenPool::~TweenPool() = default;

uint32_t TweenPool::Allocate(TweenRecord::Type type) {
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        if ((m_count & (kPageSize - 1)) == 0) {
            m_pages.push_back(std::make_unique<TweenRecord[]>(kPageSize));
            m_extraPages.push_back(std::make_unique<TweenRecordExtra[]>(kPageSize));
        }
        index = m_count++;
    }
    TweenRecord& r = At(index);
    r = TweenRecord{};
    r.generation = g_nextGeneration++;
    if (g_nextGeneration == 0) g_nextGeneration = 1;
    r.state = TweenRecord::State::Alive;
    r.type = type;
    r.playing = true;
    TweenRecordExtra& x = Cold(index);
    x.lastPosition = 0.f;
    x.targetSlot = UINT32_MAX;
    x.targetGeneration = 0;
    x.targetPrev = x.targetNext = TweenRecord::kNone;
    return index;
}

void TweenPool::Free(uint32_t index) {
    TweenRecord& r = At(index);
    TweenRecordExtra& x = Cold(index);
    if (r.type == TweenRecord::Type::Sequence)
        for (uint32_t c : x.children) Free(c);
    for (auto& fn : x.callbacks) fn = nullptr;
    x.getter = nullptr;
    x.setter = nullptr;
    x.children.clear();  // keeps its capacity for the next sequence
    r.state = TweenRecord::State::Free;
    m_free.push_back(index);
}

}  // namespace engine
