/*
 * Holds posted callbacks in a plain list on the current world; Input splits off the due ones and
 * runs them in posting order, whatever their due times.
 */
#include "sdk/common/MainThreadQueue.h"

#include <algorithm>

namespace sdk_common {

void MainThreadQueue::Post(double delaySeconds, std::function<void()> fn) {
    engine::World& w = engine::World::Current();
    MainThreadQueue& q = w.GetOrAddSystem<MainThreadQueue>();
    q.m_pending.push_back(
        {w.time().realtime + std::max(0.0, delaySeconds) - 1e-9, w.time().frameCount, std::move(fn)});
}

void MainThreadQueue::Input() {
    if (m_pending.empty()) return;
    engine::World& w = engine::World::Current();
    double now = w.time().realtime;
    uint64_t frame = w.time().frameCount;
    // The test is negated so that waiting items stay in front and the due ones form the tail, both
    // in posting order.
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(), [&](const Item& i) {
        return !(i.due <= now && i.postedFrame < frame);
    });
    m_due.assign(std::make_move_iterator(split), std::make_move_iterator(m_pending.end()));
    m_pending.erase(split, m_pending.end());
    // An answer may post further work; it joins the pending list for a later frame.
    for (Item& i : m_due) i.fn();
    m_due.clear();
}

}  // namespace sdk_common
