/*
 * Keeps posted callbacks in a heap ordered by due time, then by posting order, inside a system of
 * the current world. Post files the work; Input moves what is due to m_due and then runs it.
 */
#include "sdk/common/MainThread.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace sdk_common {

void MainThread::Push(double delay, std::function<void()> fn) {
    engine::World& w = engine::World::Current();
    Item it{w.time().realtime + std::max(0.0, delay), m_seq++, w.time().frameCount, std::move(fn)};
    m_heap.push_back(std::move(it));
    std::push_heap(m_heap.begin(), m_heap.end(), Later{});
}

void MainThread::Post(double delaySeconds, std::function<void()> fn) {
    engine::World* w = engine::World::CurrentOrNull();
    if (!w || !fn) return;
    w->GetOrAddSystem<MainThread>().Push(delaySeconds, std::move(fn));
}

size_t MainThread::Pending() {
    engine::World* w = engine::World::CurrentOrNull();
    if (!w) return 0;
    MainThread* q = w->GetSystem<MainThread>();
    return q ? q->m_heap.size() : 0;
}

void MainThread::Input() {
    if (m_heap.empty()) return;
    engine::World& w = engine::World::Current();
    // The small slack lets an item due exactly now pass despite rounding in the sum that made its
    // due time.
    const double now = w.time().realtime + 1e-9;
    const uint64_t frame = w.time().frameCount;
    // Take everything due first, so work posted by a callback waits for a later frame.
    while (!m_heap.empty() && m_heap.front().due <= now && m_heap.front().postedFrame < frame) {
        // pop_heap moves the earliest item to the back, where it can be taken without disturbing
        // the heap.
        std::pop_heap(m_heap.begin(), m_heap.end(), Later{});
        m_due.push_back(std::move(m_heap.back()));
        m_heap.pop_back();
    }
    // A callback that throws a std::exception is logged, and the ones after it still run.
    for (auto& it : m_due) {
        try {
            it.fn();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("SDK callback raised: ") + e.what());
        }
    }
    m_due.clear();
}

}  // namespace sdk_common
