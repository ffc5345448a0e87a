// Frame cost of the engine core: updates of many behaviours and many sleeping routines.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace {

class Trivial : public engine::Behaviour {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

engine::Routine SleepLong() {
    co_await engine::WaitForSeconds(1e6f);
}

void BM_FrameUpdate(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::World world;
    for (int i = 0; i < 2000; ++i) engine::GameObject::Create("b")->AddComponent<Trivial>();
    world.RunFrames(3);  // starts done, buffers grown
    bench::AllocationCounter allocations;
    for (auto _ : state) world.Frame(1.0 / 60.0);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                            static_cast<double>(state.iterations()));
    engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_FrameUpdate);

// Arg 0: an empty frame to compare against; arg 10000: as many routines asleep.
void BM_SleepingRoutines(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::World world;
    auto* host = engine::GameObject::Create("host")->AddComponent<Trivial>();
    for (int64_t i = 0; i < state.range(0); ++i) host->StartCoroutine(SleepLong());
    world.RunFrames(3);
    bench::AllocationCounter allocations;
    for (auto _ : state) world.Frame(1.0 / 60.0);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                            static_cast<double>(state.iterations()));
    engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_SleepingRoutines)->Arg(0)->Arg(10000);

}  // namespace
