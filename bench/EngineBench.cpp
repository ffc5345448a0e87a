// Cost of the engine core: frames with many behaviours and many sleeping routines, and lookup of
// components by type.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace {

// Both benchmarks fill a World, run three untimed frames, then time Frame at a fixed step of 1/60
// s and divide the allocations counted over the loop by its iterations. The log echo is off
// meanwhile and on again at the end. The counting behaviour gives each update the least work that
// still changes something.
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

// Component lookup by type on an object as the game builds a prop: a mesh, its renderer, a box
// collider, a rigidbody and a behaviour. Each iteration asks for a type it has (added last), for a
// base of one it has (the collider), and for one it lacks. The baseline is the plain way to write
// lookup: every component in order through dynamic_cast.
struct EngineLookup {
    template <class T>
    static T* Find(const engine::GameObject& go) {
        return go.GetComponent<T>();
    }
};
struct DynamicCastScan {
    template <class T>
    static T* Find(const engine::GameObject& go) {
        for (auto& c : go.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
};

template <class Lookup>
void BM_GetComponent(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::World world;
    engine::GameObject* go = engine::GameObject::Create("prop");
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    go->AddComponent<engine::BoxCollider>();
    go->AddComponent<engine::Rigidbody>();
    go->AddComponent<Trivial>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Lookup::template Find<Trivial>(*go));
        benchmark::DoNotOptimize(Lookup::template Find<engine::Collider>(*go));
        benchmark::DoNotOptimize(Lookup::template Find<engine::SphereCollider>(*go));
    }
    engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_GetComponent<DynamicCastScan>);
BENCHMARK(BM_GetComponent<EngineLookup>);
