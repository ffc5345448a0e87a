#pragma once
// Runs routines and delayed calls. Sleepers wait in heaps ordered by wake time, so any number of
// them costs nothing per frame until the first one is due.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the current world.
    static Scheduler& Current();

    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(RoutineHandle h);
    bool IsRunning(RoutineHandle h) const;
    size_t RunningCount() const { return m_liveRoutines; }

    uint32_t AddInvoke(Behaviour* owner, std::string_view name, float delay, float rate,
                       std::function<void()> fn);
    void CancelInvoke(uint32_t id);
    bool InvokeAlive(uint32_t id) const;
    bool InvokeNamed(uint32_t id, std::string_view name) const;

    // The frame's clock, set by World as soon as time advances: every wait made from then on, in
    // whatever phase, counts from this frame, and nothing made in it ends in it.
    void SetClock(uint64_t frame, double gameTime, double realTime);
    // Frame phases, called by World.
    void RunDue();
    void RunEndOfFrame();
    // Ends every routine and delayed call (world teardown).
    void Clear();

    // Used by the awaitables.
    void SleepGame(uint32_t slot, float seconds);
    void SleepReal(uint32_t slot, float seconds);
    void WaitNextFrame(uint32_t slot);
    void WaitEndOfFrame(uint32_t slot);
    void WaitCondition(uint32_t slot, std::function<bool()> condition);
    bool StartChild(uint32_t parentSlot, Routine::Handle child);
    void WaitOther(uint32_t slot, RoutineHandle other);

private:
    enum class Wait : uint8_t { None, Game, Real, NextFrame, EndOfFrame, Condition, Routine };
    struct RoutineSlot {
        Routine::Handle handle{};
        Behaviour* owner = nullptr;
        uint32_t generation = 0;       // of the routine in the slot; 0 while free
        uint32_t parent = UINT32_MAX;  // slot of the routine awaiting this one as its child
        uint32_t child = UINT32_MAX;   // slot of the child this routine awaits
        bool alive = false;
        bool running = false;
        bool stopRequested = false;
        Wait wait = Wait::None;
        uint64_t waitFrame = 0;
        std::function<bool()> condition;
        std::vector<uint32_t> waiters;  // slots waiting for this routine to end
    };
    struct InvokeSlot {
        Behaviour* owner = nullptr;
        std::string name;
        std::function<void()> fn;
        float rate = -1.f;
        uint32_t generation = 1;
        bool alive = false;
    };
    struct Timed {
        double time;
        uint64_t seq;
        uint64_t frame;
        uint32_t id;
        uint32_t generation;
        bool invoke;
    };
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const {
            return a.time != b.time ? a.time > b.time : a.seq > b.seq;
        }
    };
    struct Waiting {
        uint32_t slot;
        uint32_t generation;
    };

    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    void Kill(uint32_t slot);
    void Release(uint32_t slot);
    void Push(std::vector<Timed>& heap, Timed t);
    void RunHeap(std::vector<Timed>& heap, double now, uint64_t frame);
    void RunInvoke(const Timed& t);
    bool Valid(Waiting w) const;

    std::vector<RoutineSlot> m_routines;
    std::vector<uint32_t> m_freeRoutines;
    std::vector<InvokeSlot> m_invokes;
    std::vector<uint32_t> m_freeInvokes;
    std::vector<Timed> m_gameHeap, m_realHeap, m_due;
    std::vector<Waiting> m_nextFrame, m_nextFrameSwap;
    std::vector<Waiting> m_endOfFrame, m_endOfFrameSwap;
    std::vector<Waiting> m_conditions, m_conditionsSwap;
    uint64_t m_seq = 0;
    uint64_t m_frame = 0;
    double m_gameTime = 0.0;
    double m_realTime = 0.0;
    size_t m_liveRoutines = 0;
};

}  // namespace engine
