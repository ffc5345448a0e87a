#pragma once
// The window's viewer of the stand-ins' full-screen ads: a test-ad screen over everything (network,
// format, placement, a countdown of the ad's length, and a close button). Closing before the
// countdown ends is closing early, and a rewarded ad then grants nothing; closing after it is
// watching to the end. While it is up the application is paused; the screen runs on regardless, and
// its countdown on real time.
// Ads shown while one is on screen wait their turn. Below it, each banner view on screen is a strip
// of its reported size at the bottom (or top) of the screen, naming its network. It is built of the
// engine's own UI, so it is drawn by whichever backend draws, and can be driven by a scripted
// pointer.
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "sdk/adsim/AdViewer.h"
#include "sdk/adsim/Banners.h"

namespace adsim {

class TestAdScreen final : public engine::Behaviour {
public:
    // Makes the screen the viewer of full-screen ads and the place of banners, in the current world
    // (made there now, and in whatever world is current when an ad is shown); Uninstall gives the
    // ads back to the simulation.
    static void Install();
    static void Uninstall();
    // The current world's screen, or none before the first ad.
    static TestAdScreen* Find();

    bool showing() const { return m_showing; }
    const ShownAd& ad() const { return m_ad; }
    // Seconds left of the ad on screen.
    double remaining() const { return m_remaining; }
    engine::Button* closeButton() const { return m_close.get(); }
    // The banner strips drawn now.
    const std::vector<BannerStrip>& banners() const { return m_banners; }

    void Show(const ShownAd& ad, std::function<void(bool)> closed);

protected:
    void Awake() override;
    void Update() override;

private:
    void Build();
    void Begin();
    void Close();
    void Refresh();
    void RefreshBanners();

    struct Pending {
        ShownAd ad;
        std::function<void(bool)> closed;
    };
    std::deque<Pending> m_queue;
    ShownAd m_ad;
    std::function<void(bool)> m_closed;
    double m_remaining = 0.0;
    bool m_showing = false;
    int m_shownSeconds = -1;
    engine::Ref<engine::GameObject> m_panel;
    engine::Ref<engine::Text> m_title, m_info, m_placement, m_countdown, m_closeLabel;
    engine::Ref<engine::Button> m_close;
    engine::Ref<engine::GameObject> m_bannerLayer;
    std::vector<BannerStrip> m_banners, m_polled;
    std::vector<engine::Ref<engine::GameObject>> m_strips;
};

}  // namespace adsim
