#include "ui/BannerClearance.h"

#include <algorithm>

#include "ads/Ads.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/admob/MobileAds.h"

float BannerClearance::Height(engine::Transform* t) {
    const engine::DeviceProfile& d = engine::DeviceProfile::Current();
    const float scale = d.scale > 0.0001f ? d.scale : 1.f;
    // The anchored adaptive banner is the tallest the networks serve (the fixed ones are 50 points).
    const auto adaptive =
        admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(admob::AdSize::FullWidth);
    const float points = static_cast<float>(std::max(adaptive.height, admob::AdSize::Banner().height));
    const float pixels = (points + Ads::BannerTopMargin) * scale;
    // The canvas is laid out later than this is built: its factor is worked out as its scaler will.
    float factor = 1.f;
    for (; t; t = t->parent())
        if (auto* scaler = t->gameObject->GetComponent<engine::CanvasScaler>()) {
            factor = scaler->ComputeScaleFactor(
                {static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)});
            break;
        }
    return pixels / factor;
}

void BannerClearance::Awake() {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform);
    if (!rect || rect->anchorMin.y != 0.f || rect->anchorMax.y != 0.f) return;
    const float clear = Height(transform);
    const float bottom = rect->offsetMin().y;
    if (bottom < clear) rect->anchoredPosition.y += clear - bottom;
}
