#pragma once
// The stand-ins' banner views that may be on screen, so the window can draw them: each network
// tracks its banners with a question asked once a frame (what does it show now?). Headless nobody
// asks, and tracking costs nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace adsim {

struct BannerStrip {
    std::string network;
    std::string placement;
    // Pixels of the device screen, as the view reports its size.
    float width = 0.f;
    float height = 0.f;
    bool top = false;
    bool operator==(const BannerStrip&) const = default;
};

using BannerQuery = std::function<std::optional<BannerStrip>()>;

// Tracks a banner for as long as its owner lives.
void TrackBanner(std::weak_ptr<const void> owner, BannerQuery query);
// The tracked banners on screen now, in the order they were tracked.
void VisibleBanners(std::vector<BannerStrip>& out);

}  // namespace adsim
