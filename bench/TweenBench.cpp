// One frame of the world with many tweens running: the cost the tween pass adds to every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITweens.h"

namespace {

// A mix like a busy screen's: coin flights, local moves, scales, fades and fill bars, spread over
// objects with and without a parent. Long durations keep every tween running during the run.
void RunFrame(benchmark::State& state, bool withTweens) {
    engine::Log::SetEchoToStderr(false);
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    engine::Transform* root = engine::GameObject::Create("root")->transform;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = engine::GameObject::Create("item", i % 2 ? root : nullptr);
        const float f = static_cast<float>(i);
        if (!withTweens) {
            if (i % 5 >= 3) go->AddComponent<engine::Image>();
            continue;
        }
        switch (i % 5) {
            case 0:
                engine::TweenMove(go->transform, {f, 1.f, 0.f}, 1e6f).OnComplete([] {});
                break;
            case 1:
                engine::TweenLocalMove(go->transform, {0.f, f, 0.f}, 1e6f).SetEase(engine::Ease::Linear);
                break;
            case 2:
                engine::TweenScale(go->transform, 2.f, 1e6f).SetEase(engine::Ease::OutBack);
                break;
            case 3:
                engine::TweenFade(go->AddComponent<engine::Image>(), 0.f, 1e6f).SetDelay(0.01f);
                break;
            default:
                engine::TweenFillAmount(go->AddComponent<engine::Image>(), 0.f, 1e6f)
                    .SetEase(engine::Ease::Linear);
                break;
        }
    }
    world.RunFrames(2);  // past the creation frame and every delay
    bench::AllocationCounter allocations;
    for (auto _ : state) world.Frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                            static_cast<double>(state.iterations()));
}

void BM_TweenFrame(benchmark::State& state) {
    RunFrame(state, true);
}
// The same objects without tweens: what the rest of the frame costs.
void BM_TweenFrameObjectsOnly(benchmark::State& state) {
    RunFrame(state, false);
}

BENCHMARK(BM_TweenFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenFrameObjectsOnly)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
