// The ad layer under load: a full fault-injection run, the order-string parser and the lookup of
// an order in a remote document.
#include <benchmark/benchmark.h>

#include "ads/Ads.h"
#include "ads/AdsRemoteConfig.h"
#include "ads/Logger.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "harness/ads/FaultRun.h"

namespace {

// Each iteration repeats the whole run with the same arguments and overwrites the result, so the
// counters below describe the last run alone, not a sum over the iterations.
void BM_AdsFaultRun(benchmark::State& state) {
    ads_faultrun::Result last;
    for (auto _ : state) {
        last = ads_faultrun::Run(static_cast<int>(state.range(0)), 777, 4);
        benchmark::DoNotOptimize(last.callbacks);
    }
    state.counters["requests"] = last.requests;
    state.counters["callbacks"] = last.callbacks;
    state.counters["pending"] = last.pendingBanner + last.pendingOther;
    state.counters["rewards"] = last.rewardsGranted;
    state.counters["rewards_due"] = last.rewardsDue;
    state.counters["rewards_delivered"] = static_cast<double>(last.tally.rewardsEarned);
    state.counters["virtual_s"] = last.virtualSeconds;
    // Items are the first argument of Run times the iterations: 3 iterations of 10000 give 30000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdsFaultRun)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseCfg(benchmark::State& state) {
    engine::World world;
    engine::GameObject* go = engine::GameObject::Create("Ads");
    Ads* ads;
    {
        engine::BuildScope scope;
        ads = go->AddComponent<Ads>();
        ads->adDisabled.clear();
    }
    // Besides plain entries the string holds an empty one, between the two adjacent commas, and an
    // upper-case one, so the timing covers irregular input too.
    const std::string order = "a1,a2,f1,f2,u,a3,f3,x9,,A12";
    for (auto _ : state) {
        ads->ParseCfg(order);
        benchmark::DoNotOptimize(ads->ParsedSlots().size());
    }
}
BENCHMARK(BM_ParseCfg);

void BM_GetConfigStr(benchmark::State& state) {
    engine::World world;
    // The flag is static and outlives this function, so its value is kept here and put back after
    // the loop; otherwise whatever runs later in the program would find it off.
    const bool on = Logger::Enable;
    Logger::Enable = false;
    const std::string& doc = AdsRemoteConfig::local_rewarded_video_order_str;
    for (auto _ : state) benchmark::DoNotOptimize(AdsRemoteConfig::GetConfigStr(doc, AdPlacement::Coin));
    Logger::Enable = on;
}
BENCHMARK(BM_GetConfigStr);

}  // namespace
