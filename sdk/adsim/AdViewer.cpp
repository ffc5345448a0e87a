#include "sdk/adsim/AdViewer.h"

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
    if (!g_viewer) {
        end(plan.outcome == ViewerOutcome::WatchToEnd, simulatedClose);
        return;
    }
    g_viewer->Present(ad, [end = std::move(end)](bool watched) { end(watched, kCloseAfterViewer); });
}

}  // namespace adsim
