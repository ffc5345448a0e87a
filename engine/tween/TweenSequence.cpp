// Sequences: building their timelines and playing their children. A sequence is a record whose
// children sit on its timeline, sorted by position; they are played, paused and killed through it.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
bool TweenSystem::GotoChildren(uint32_t index, double local) {
    const uint32_t gen = m_pool.At(index).generation;
    // Children are sorted by position and a started sequence takes no new ones, so the list is
    // stable here even when a callback makes other tweens.
    const size_t n = m_pool.Cold(index).children.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = m_pool.Cold(index).children[i];
        const Record& cr = m_pool.At(c);
        if (cr.state != TweenRecord::State::Alive || cr.complete) continue;
        double childTime = local - cr.position;
        if (childTime + kTimeTolerance < 0.0) break;
        Goto(c, childTime);
        if (!m_pool.Alive(index, gen)) return false;
    }
    return true;
}

bool TweenSystem::AcceptChild(uint32_t seq, uint32_t child) {
    const Record& s = m_pool.At(seq);
    const Record& c = m_pool.At(child);
    const char* why = nullptr;
    // Time gathers during the sequence's own delay, before started is set, so both are tested.
    // Refusing a nested host also keeps cycles out: once B is inside A, A cannot go into B.
    if (s.started || s.elapsed > 0.0)
        why = "the sequence has started";
    else if (s.parent != kNone)
        why = "the sequence is inside another sequence";
    else if (seq == child)
        why = "a sequence cannot contain itself";
    else if (c.parent != kNone)
        why = "the tween is already in a sequence";
    else if (c.started)
        why = "the tween has started";
    if (why) {
        Log::Warning(std::string("Tween: sequence refused a child: ") + why);
        return false;
    }
    return true;
}

void TweenSystem::PlaceChild(uint32_t seq, uint32_t child, float position) {
    position = NonNegative(position);
    Record& c = m_pool.At(child);
    // From here the child is reached through its sequence only: KillTarget no longer finds it, and
    // Animate skips it by its parent until the sweep drops it from the active list.
    UnlinkTarget(child);
    c.parent = seq;
    c.position = position;
    c.elapsed = 0.0;
    c.playing = true;
    m_activeDirty = true;
    Record& s = m_pool.At(seq);
    std::vector<uint32_t>& children = m_pool.Cold(seq).children;
    // After every child at the same position, so equal positions play in the order they were added.
    auto it = std::upper_bound(children.begin(), children.end(), position,
                               [this](float p, uint32_t i) { return p < m_pool.At(i).position; });
    children.insert(it, child);
    m_pool.Cold(seq).lastPosition = position;
    // A child at 1 with delay 0.5 and duration 2 ends at 3.5, so a sequence of 3 grows to 3.5 and
    // one of 5 stays as it is.
    s.duration = std::max(s.duration, position + c.delay + c.duration);
}

void TweenSystem::Insert(detail::TweenId seq, float atPosition, detail::TweenId child) {
    Record* s = m_pool.Live(seq);
    if (!s || s->type != TweenRecord::Type::Sequence || !m_pool.Live(child) ||
        !AcceptChild(seq.index, child.index))
        return;
    PlaceChild(seq.index, child.index, atPosition);
}

void TweenSystem::Append(detail::TweenId seq, detail::TweenId child) {
    Record* s = m_pool.Live(seq);
    if (!s) return;
    // The duration includes intervals, so after 2 s of children and AppendInterval(0.5) the next
    // child starts at 2.5.
    Insert(seq, s->duration, child);
}

void TweenSystem::Join(detail::TweenId seq, detail::TweenId child) {
    Record* s = m_pool.Live(seq);
    if (!s) return;
    Insert(seq, m_pool.Cold(seq.index).lastPosition, child);
}

void TweenSystem::AppendInterval(detail::TweenId seq, float seconds) {
    Record* s = m_pool.Live(seq);
    if (!s || s->type != TweenRecord::Type::Sequence || s->started) return;
    s->duration += NonNegative(seconds);
}

void TweenSystem::PrependInterval(detail::TweenId seq, float seconds) {
    Record* s = m_pool.Live(seq);
    if (!s || s->type != TweenRecord::Type::Sequence || s->started) return;
    float d = NonNegative(seconds);
    // Shifting all children by the same amount keeps the list sorted; lastPosition moves too, so
    // Join still lines up with the child placed last.
    for (uint32_t c : m_pool.Cold(seq.index).children) m_pool.At(c).position += d;
    s->duration += d;
    m_pool.Cold(seq.index).lastPosition += d;
}

void TweenSystem::InsertCallback(detail::TweenId seq, float atPosition, TweenCallback fn) {
    Record* s = m_pool.Live(seq);
    if (!s || s->type != TweenRecord::Type::Sequence) return;
    if (s->started || s->parent != kNone) {
        Log::Warning("Tween: sequence refused a callback: it has started or is inside another sequence");
        return;
    }
    // Created only after the checks, so a refused call leaves no stray record behind.
    detail::TweenId cb = CreateCallback(0.f, std::move(fn), false);
    PlaceChild(seq.index, cb.index, atPosition);
}

}  // namespace engine
