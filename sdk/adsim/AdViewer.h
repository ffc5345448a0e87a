#pragma once
// Who watches the stand-ins' full-screen ads. Headless nobody does: the simulation profile decides
// what the viewer did and when the ad closes. With a viewer set (the window's test-ad screen), the
// ad is shown to the person at the window, and its reward and closing events follow what that
// person did; the network's faults of the profile (events twice, out of order) still apply.
#include <functional>
#include <string>

#include "sdk/adsim/Plans.h"

namespace adsim {

// A full-screen ad on show, as its test screen presents it.
struct ShownAd {
    std::string network;    // the network's name for people ("AdMob", ...)
    std::string format;     // "interstitial", "rewarded" or "rewarded interstitial"
    std::string placement;  // the unit or placement id the game asked for
    double seconds = 0.0;   // how long the ad runs
    bool rewarded = false;  // a reward is due when it is watched to the end
};

class AdViewer {
public:
    virtual ~AdViewer() = default;
    // Shows the ad; closed(watchedToEnd) runs once, on the main thread, when the person closes it.
    virtual void Present(const ShownAd& ad, std::function<void(bool watchedToEnd)> closed) = 0;
};

// None by default; the window sets its test-ad screen. The viewer must outlive its setting.
void SetViewer(AdViewer* viewer);
AdViewer* Viewer();

// Ends a show that is going on, and pauses the application (PauseReason::FullScreenAd) until the ad
// is off the screen: end(watched, close) schedules the network's reward (when watched)
// and closing events, close seconds from the moment it runs. Headless that is at once, with the
// plan's outcome and the network's own simulated closing time; with a viewer it is when the person
// closes the ad, with what they did and the closing event right after.
void EndShow(const ShownAd& ad, const ShowPlan& plan, double simulatedClose,
             std::function<void(bool watched, double close)> end);

}  // namespace adsim
