#include "ui/UIRectLayout.h"

#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/CUtils.h"

namespace {

// What a panel reaching the right edge loses at its top on the current device, in the units of the
// canvas above `at` (screen pixels without one).
float TopInset(const engine::Component& at) {
    const engine::DeviceProfile& d = engine::DeviceProfile::Current();
    if (!d.safeArea) return DeviceUtil::IsIphoneXDevice() ? UIRectLayout::kNotchInset : 0.f;
    if (!(d.safeArea->top > 0.f)) return 0.f;
    // The reported inset is in screen pixels; the canvas's units are those divided by its scale.
    const auto* canvas = at.GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->screenScaleFactor() : 1.f;
    return d.safeArea->top / scale;
}

}  // namespace

void UIRectLayout::Awake() {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform);
    if (!rect || rect->anchorMax.x != 1.f) return;
    const float inset = TopInset(*this);
    if (inset <= 0.f) return;
    engine::Vector2 top = rect->offsetMax();
    top.y -= inset;
    rect->SetOffsetMax(top);
}
