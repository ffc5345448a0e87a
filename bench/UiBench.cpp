// What the UI toolkit costs a frame: the layout reconcile of an idle screen tree, and one pointer
// raycast over it (paid only on frames with pointer presses, moves while held, and releases).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

// A canvas with `panels` panels of four rows, each row an image with a text child: a screen-sized
// UI of 1 + panels * 9 rectangles and panels * 8 graphics.
std::unique_ptr<engine::World> MakeScreens(int panels) {
    engine::Log::SetEchoToStderr(false);
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("android"));
    auto world = std::make_unique<engine::World>();
    engine::BuildScope build;
    auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (int p = 0; p < panels; ++p) {
        auto* panel = engine::GameObject::CreateWith<engine::RectTransform>("Panel", canvas->transform);
        auto* prt = static_cast<engine::RectTransform*>(panel->transform);
        prt->anchorMin = {0, 0};
        prt->anchorMax = {1, 1};
        prt->sizeDelta = {-40.f * static_cast<float>(p % 5), -60.f};
        for (int r = 0; r < 4; ++r) {
            auto* row = engine::GameObject::CreateWith<engine::RectTransform>("Row", panel->transform);
            auto* rrt = static_cast<engine::RectTransform*>(row->transform);
            rrt->anchorMin = {0, 0.25f * static_cast<float>(r)};
            rrt->anchorMax = {1, 0.25f * static_cast<float>(r + 1)};
            rrt->sizeDelta = {-20, -10};
            row->AddComponent<engine::Image>();
            auto* label = engine::GameObject::CreateWith<engine::RectTransform>("Label", row->transform);
            label->AddComponent<engine::Text>()->text = "row " + std::to_string(r);
        }
    }
    return world;
}

void BM_UiLayoutReconcileIdle(benchmark::State& state) {
    auto world = MakeScreens(static_cast<int>(state.range(0)));
    auto& ui = world->GetOrAddSystem<engine::UISystem>();
    ui.SyncLayout();
    for (auto _ : state) ui.SyncLayout();
    state.SetLabel(std::to_string(1 + state.range(0) * 9) + " rects");
}
BENCHMARK(BM_UiLayoutReconcileIdle)->Arg(4)->Arg(16)->Arg(32);

void BM_UiRaycastTopmost(benchmark::State& state) {
    auto world = MakeScreens(static_cast<int>(state.range(0)));
    auto* es = engine::EventSystem::current();
    world->GetOrAddSystem<engine::UISystem>().SyncLayout();
    float x = 0.f;
    for (auto _ : state) {
        x = x > 1000.f ? 0.f : x + 37.f;
        benchmark::DoNotOptimize(es->Raycast({x, 1200.f}));
    }
    state.SetLabel(std::to_string(state.range(0) * 8) + " graphics");
}
BENCHMARK(BM_UiRaycastTopmost)->Arg(4)->Arg(16)->Arg(32);

}  // namespace
