/*
 * Keeps one process-wide list of banner queries in tracking order and asks them on demand which
 * strips are on screen.
 */
#include "sdk/adsim/Banners.h"

#include <algorithm>

namespace adsim {
namespace {
struct Tracked {
    std::weak_ptr<const void> owner;
    BannerQuery query;
};
std::vector<Tracked>& All() {
    static std::vector<Tracked> all;
    return all;
}
}  // namespace

void TrackBanner(std::weak_ptr<const void> owner, BannerQuery query) {
    auto& all = All();
    // Expired owners are swept here too, so the list does not pile up dead banners when nobody
    // calls VisibleBanners.
    std::erase_if(all, [](const Tracked& t) { return t.owner.expired(); });
    all.push_back({std::move(owner), std::move(query)});
}

void VisibleBanners(std::vector<BannerStrip>& out) {
    out.clear();
    auto& all = All();
    std::erase_if(all, [](const Tracked& t) { return t.owner.expired(); });
    for (const Tracked& t : all)
        if (auto strip = t.query()) out.push_back(std::move(*strip));
}

}  // namespace adsim
