/*
 * Runs coroutines and delayed calls for one world. Start takes over a coroutine's frame and runs
 * it to its first wait; the awaiter then calls back into the scheduler, which notes the wait in
 * the routine's slot and, for most waits, in a queue. SetClock must come before RunDue in each
 * frame, and RunEndOfFrame serves a queue of its own. Queue entries name a slot and a generation,
 * so those of a stopped routine stay behind and are dropped when reached. Running a coroutine or
 * callback can grow the slot tables, so references into them must be fetched again afterwards.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Float seconds summed frame by frame drift; this much early still counts as on time.
constexpr double kWakeTolerance = 1e-5;
// Generations come from one counter for every scheduler, so a handle kept from another world (an
// earlier test's, a tool's) never matches a routine of this one.
uint32_t g_nextGeneration = 1;
uint32_t NextGeneration() {
    uint32_t g = g_nextGeneration++;
    // Skips 0 on wrap-around, as 0 marks a freed slot and an empty handle.
    if (g_nextGeneration == 0) g_nextGeneration = 1;
    return g;
}
}  // namespace

// Called while the exception is being handled, so a bare throw brings it back to be sorted by
// type. The coroutine then reaches its final suspend, and Resume finishes it like one that
// returned.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an exception of unknown type");
    }
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    return Scheduler::Current().StartChild(parent.promise().slot, child);
}
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Scheduler::Current().SleepGame(h.promise().slot, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Scheduler::Current().SleepReal(h.promise().slot, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    Scheduler::Current().WaitNextFrame(h.promise().slot);
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
    Scheduler::Current().WaitEndOfFrame(h.promise().slot);
}
void WaitUntil::await_suspend(Routine::Handle h) {
    Scheduler::Current().WaitCondition(h.promise().slot, std::move(condition));
}
void WaitForRoutine::await_suspend(Routine::Handle h) const {
    Scheduler::Current().WaitOther(h.promise().slot, other);
}

bool RoutineHandle::IsRunning() const {
    World* w = World::CurrentOrNull();
    return w && w->scheduler().IsRunning(*this);
}

Scheduler::Scheduler() {
    m_gameHeap.reserve(64);
    m_realHeap.reserve(16);
    m_due.reserve(64);
}

Scheduler::~Scheduler() {
    Clear();
}

Scheduler& Scheduler::Current() {
    return World::Current().scheduler();
}

// The frame number must change between frames: waits stamped with the current number are held
// back, so a repeated one would delay them.
void Scheduler::SetClock(uint64_t frame, double gameTime, double realTime) {
    m_frame = frame;
    m_gameTime = gameTime;
    m_realTime = realTime;
}

RoutineHandle Scheduler::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t slot;
    if (!m_freeRoutines.empty()) {
        slot = m_freeRoutines.back();
        m_freeRoutines.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_routines.size());
        m_routines.emplace_back();
    }
    RoutineSlot& s = m_routines[slot];
    s.handle = h;
    s.generation = NextGeneration();
    s.owner = owner;
    s.alive = true;
    s.running = false;
    s.stopRequested = false;
    s.parent = UINT32_MAX;
    s.child = UINT32_MAX;
    s.wait = Wait::None;
    h.promise().slot = slot;
    ++m_liveRoutines;
    RoutineHandle handle{slot, s.generation};
    if (owner) owner->m_routines.push_back(handle);
    // The first step runs inside this call, so the routine may already have ended when the caller
    // gets the handle.
    Resume(slot);
    return handle;
}

bool Scheduler::IsRunning(RoutineHandle h) const {
    return h.slot < m_routines.size() && m_routines[h.slot].alive &&
           m_routines[h.slot].generation == h.generation;
}

bool Scheduler::Valid(Waiting w) const {
    return w.slot < m_routines.size() && m_routines[w.slot].alive &&
           m_routines[w.slot].generation == w.generation;
}

// The one place where a coroutine is continued. A stop asked for while it runs is carried out here
// once it suspends, because a frame must not be destroyed while executing; one that ran to its end
// is finished instead.
void Scheduler::Resume(uint32_t slot) {
    RoutineSlot* s = &m_routines[slot];
    s->wait = Wait::None;
    s->running = true;
    Routine::Handle h = s->handle;
    h.resume();
    s = &m_routines[slot];  // resuming may have grown the table
    s->running = false;
    if (h.done())
        Finish(slot);
    else if (s->stopRequested)
        Kill(slot);
}

// Frees the slot without waking anyone; that is left to Finish. Generation 0 makes old handles and
// queue entries fail their check from here on.
void Scheduler::Release(uint32_t slot) {
    RoutineSlot& s = m_routines[slot];
    Routine::Handle frame = std::exchange(s.handle, {});
    std::function<bool()> condition = std::move(s.condition);
    s.condition = nullptr;
    s.alive = false;
    s.owner = nullptr;
    s.parent = UINT32_MAX;
    s.child = UINT32_MAX;
    s.generation = 0;
    m_freeRoutines.push_back(slot);
    --m_liveRoutines;
    // Last, with the slot already free: the destructors of the routine's locals and of the
    // condition may start or stop routines, which can grow the table.
    if (frame) frame.destroy();
}

void Scheduler::Finish(uint32_t slot) {
    std::vector<uint32_t> waiters;
    // Taken out first, because Release puts the slot up for reuse and its destructors may start a
    // routine there.
    waiters.swap(m_routines[slot].waiters);
    Release(slot);
    for (uint32_t w : waiters)
        if (w < m_routines.size() && m_routines[w].alive && m_routines[w].wait == Wait::Routine) Resume(w);
}

// Stops a routine and the child it awaits. It ends through Finish, so routines waiting for it
// resume just as after a normal end.
void Scheduler::Kill(uint32_t slot) {
    RoutineSlot& s = m_routines[slot];
    if (!s.alive) return;
    if (s.running) {
        s.stopRequested = true;
        return;
    }
    // Detach first, so that the child's end does not resume the routine being stopped.
    s.wait = Wait::None;
    uint32_t child = std::exchange(s.child, UINT32_MAX);
    if (child < m_routines.size() && m_routines[child].alive && m_routines[child].parent == slot) {
        m_routines[child].parent = UINT32_MAX;
        std::erase(m_routines[child].waiters, slot);
        Kill(child);
    }
    Finish(slot);
}

void Scheduler::Stop(RoutineHandle h) {
    if (IsRunning(h)) Kill(h.slot);
}

void Scheduler::Push(std::vector<Timed>& heap, Timed t) {
    heap.push_back(t);
    std::push_heap(heap.begin(), heap.end(), Later{});
}

void Scheduler::SleepGame(uint32_t slot, float seconds) {
    RoutineSlot& s = m_routines[slot];
    s.wait = Wait::Game;
    // Stamped with the current frame, so even a wait of 0 seconds resumes no earlier than the next
    // one.
    Push(m_gameHeap, {m_gameTime + seconds, m_seq++, m_frame, slot, s.generation, false});
}

void Scheduler::SleepReal(uint32_t slot, float seconds) {
    RoutineSlot& s = m_routines[slot];
    s.wait = Wait::Real;
    Push(m_realHeap, {m_realTime + seconds, m_seq++, m_frame, slot, s.generation, false});
}

void Scheduler::WaitNextFrame(uint32_t slot) {
    RoutineSlot& s = m_routines[slot];
    s.wait = Wait::NextFrame;
    s.waitFrame = m_frame;
    m_nextFrame.push_back({slot, s.generation});
}

void Scheduler::WaitEndOfFrame(uint32_t slot) {
    RoutineSlot& s = m_routines[slot];
    s.wait = Wait::EndOfFrame;
    s.waitFrame = m_frame;
    m_endOfFrame.push_back({slot, s.generation});
}

void Scheduler::WaitCondition(uint32_t slot, std::function<bool()> condition) {
    RoutineSlot& s = m_routines[slot];
    s.wait = Wait::Condition;
    s.waitFrame = m_frame;
    s.condition = std::move(condition);
    m_conditions.push_back({slot, s.generation});
}

// The child gets the parent's owner and runs its first step here, before the parent has suspended.
// The two are linked only if the child is still running afterwards, and by index, as Start may
// have moved the table.
bool Scheduler::StartChild(uint32_t parentSlot, Routine::Handle child) {
    Behaviour* owner = m_routines[parentSlot].owner;
    RoutineHandle c = Start(owner, Routine(std::move(child)));
    if (!IsRunning(c)) return false;  // ended at once: the parent goes straight on
    m_routines[c.slot].parent = parentSlot;
    m_routines[c.slot].waiters.push_back(parentSlot);
    m_routines[parentSlot].wait = Wait::Routine;
    m_routines[parentSlot].child = c.slot;
    return true;
}

void Scheduler::WaitOther(uint32_t slot, RoutineHandle other) {
    if (!IsRunning(other)) {
        // Ended between await_ready and now: resume on the next frame rather than recursing.
        WaitNextFrame(slot);
        return;
    }
    m_routines[other.slot].waiters.push_back(slot);
    m_routines[slot].wait = Wait::Routine;
}

// A negative rate means a single call; RunInvoke repeats for 0 and above.
uint32_t Scheduler::AddInvoke(Behaviour* owner, std::string_view name, float delay, float rate,
                              std::function<void()> fn) {
    uint32_t id;
    if (!m_freeInvokes.empty()) {
        id = m_freeInvokes.back();
        m_freeInvokes.pop_back();
    } else {
        id = static_cast<uint32_t>(m_invokes.size());
        m_invokes.emplace_back();
    }
    InvokeSlot& s = m_invokes[id];
    s.owner = owner;
    s.name.assign(name);
    s.fn = std::move(fn);
    s.rate = rate;
    s.alive = true;
    Push(m_gameHeap, {m_gameTime + std::max(0.f, delay), m_seq++, m_frame, id, s.generation, true});
    return id;
}

void Scheduler::CancelInvoke(uint32_t id) {
    if (id >= m_invokes.size() || !m_invokes[id].alive) return;
    InvokeSlot& s = m_invokes[id];
    s.alive = false;
    s.fn = nullptr;
    s.owner = nullptr;
    // The heap entry stays where it is; the new generation makes RunInvoke ignore it, even once
    // the slot is reused.
    ++s.generation;
    m_freeInvokes.push_back(id);
}

bool Scheduler::InvokeAlive(uint32_t id) const {
    return id < m_invokes.size() && m_invokes[id].alive;
}

bool Scheduler::InvokeNamed(uint32_t id, std::string_view name) const {
    return InvokeAlive(id) && m_invokes[id].name == name;
}

void Scheduler::RunInvoke(const Timed& t) {
    if (t.id >= m_invokes.size()) return;
    InvokeSlot& s = m_invokes[t.id];
    if (!s.alive || s.generation != t.generation) return;
    Behaviour* owner = s.owner;
    if (owner && owner->IsDestroying()) {
        CancelInvoke(t.id);
        return;
    }
    std::function<void()> fn = s.fn;  // the call may cancel or reschedule this very slot
    bool repeat = s.rate >= 0.f;
    // Counted from the planned time, not from now, so lateness does not add up: a call due at 2.0
    // with rate 0.5 that runs at 2.01 is next due at 2.5. Queued before the call, so an exception
    // does not end the repetition.
    if (repeat)
        Push(m_gameHeap, {t.time + std::max(s.rate, 0.001f), m_seq++, m_frame, t.id, t.generation, true});
    else
        CancelInvoke(t.id);
    // Must precede the call: a one-off's id is already free, and the call may take it again for a
    // new entry.
    if (owner) std::erase(owner->m_invokes, t.id);
    if (repeat && owner) owner->m_invokes.push_back(t.id);
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Delayed call ended by an exception: ") + e.what());
    }
}

void Scheduler::RunHeap(std::vector<Timed>& heap, double now, uint64_t frame) {
    // Everything due is taken out before anything runs, so what the callbacks push is not picked
    // up in this pass.
    m_due.clear();
    // A wake time of 1.5 is met by a clock of 1.499995, as that plus 0.00001 is past it.
    while (!heap.empty() && heap.front().time <= now + kWakeTolerance) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        m_due.push_back(heap.back());
        heap.pop_back();
    }
    if (m_due.empty()) return;
    // Entries made this frame wait for the next one; everything else runs in wake order.
    size_t n = m_due.size();
    for (size_t i = 0; i < n; ++i) {
        Timed t = m_due[i];
        if (t.frame == frame) {
            Push(heap, t);
            continue;
        }
        if (t.invoke) {
            RunInvoke(t);
        } else if (t.id < m_routines.size() && m_routines[t.id].alive &&
                   m_routines[t.id].generation == t.generation &&
                   (m_routines[t.id].wait == Wait::Game || m_routines[t.id].wait == Wait::Real)) {
            Resume(t.id);
        }
    }
}

void Scheduler::RunDue() {
    const uint64_t frame = m_frame;

    if (!m_nextFrame.empty()) {
        m_nextFrameSwap.clear();
        // Routines that wait again while being resumed go into the emptied m_nextFrame, not into
        // the list being walked.
        m_nextFrameSwap.swap(m_nextFrame);
        for (Waiting w : m_nextFrameSwap) {
            if (!Valid(w) || m_routines[w.slot].wait != Wait::NextFrame) continue;
            // Queued earlier in this same frame: a routine started in frame 7 before RunDue goes
            // back in the queue until frame 8.
            if (m_routines[w.slot].waitFrame == frame)
                m_nextFrame.push_back(w);
            else
                Resume(w.slot);
        }
    }

    if (!m_conditions.empty()) {
        m_conditionsSwap.clear();
        m_conditionsSwap.swap(m_conditions);
        for (Waiting w : m_conditionsSwap) {
            if (!Valid(w) || m_routines[w.slot].wait != Wait::Condition) continue;
            RoutineSlot& s = m_routines[w.slot];
            bool ready = false;
            if (s.waitFrame != frame) {
                try {
                    // An empty function counts as met, where calling it would throw
                    // bad_function_call.
                    ready = !s.condition || s.condition();
                } catch (const std::exception& e) {
                    Log::Error(std::string("Routine ended by an exception: ") + e.what());
                    Kill(w.slot);
                    continue;
                }
            }
            if (ready) {
                // Cleared before resuming, since the routine may set a new condition in its very
                // next wait.
                m_routines[w.slot].condition = nullptr;
                Resume(w.slot);
            } else {
                m_conditions.push_back(w);
            }
        }
    }

    RunHeap(m_gameHeap, m_gameTime, frame);
    RunHeap(m_realHeap, m_realTime, frame);
}

// Makes no frame check, so a wait begun earlier in a frame ends in that same frame; one begun from
// here goes into the emptied queue for the next call.
void Scheduler::RunEndOfFrame() {
    if (!m_endOfFrame.empty()) {
        m_endOfFrameSwap.clear();
        m_endOfFrameSwap.swap(m_endOfFrame);
        for (Waiting w : m_endOfFrameSwap)
            if (Valid(w) && m_routines[w.slot].wait == Wait::EndOfFrame) Resume(w.slot);
    }
}

// Tears down without resuming anyone: waiters are dropped and Release is called directly instead
// of Finish. Slots hold bare coroutine handles, which free nothing by themselves, so the frames
// have to be destroyed here.
void Scheduler::Clear() {
    for (uint32_t i = 0; i < m_routines.size(); ++i)
        if (m_routines[i].alive) {
            m_routines[i].running = false;
            m_routines[i].waiters.clear();
            Release(i);
        }
    for (uint32_t i = 0; i < m_invokes.size(); ++i) CancelInvoke(i);
    m_gameHeap.clear();
    m_realHeap.clear();
    m_nextFrame.clear();
    m_endOfFrame.clear();
    m_conditions.clear();
}

}  // namespace engine
