#include "sdk/adsim/AdViewer.h"

#include "engine/core/World.h"
#include "sdk/adsim/MainThread.h"

namespace adsim {
namespace {
AdViewer* g_viewer = nullptr;
// How soon after the person's close the network says so.
constexpr double kCloseAfterViewer = 0.02;
}  // namespace

void SetViewer(AdViewer* viewer) {
    g_viewer = viewer;
}

AdViewer* Viewer() {
    return g_viewer;
}

void EndShow(const ShownAd& ad, const ShowPlan& plan, double simulatedClose,
             std::function<void(bool watched, double close)> end) {
    // A full-screen ad pauses the application beneath it, as a phone's platform does, for as long
    // as it is on screen.
    engine::World* world = engine::World::CurrentOrNull();
    if (world) world->HoldPause(engine::PauseReason::FullScreenAd);
    if (!g_viewer) {
        if (world)
            MainThread::Post(simulatedClose, [] {
                engine::World::Current().ReleasePause(engine::PauseReason::FullScreenAd);
            });
        end(plan.outcome == ViewerOutcome::WatchToEnd, simulatedClose);
        return;
    }
    g_viewer->Present(ad, [end = std::move(end), world](bool watched) {
        if (world && engine::World::IsAlive(world)) world->ReleasePause(engine::PauseReason::FullScreenAd);
        end(watched, kCloseAfterViewer);
    });
}

}  // namespace adsim
