/*
 * Takes 44 off offsetMax.y, for example from 0 to -44, so the top edge moves while the bottom
 * stays.
 */
#include "ui/UIRectLayout.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/CUtils.h"

void UIRectLayout::Awake() {
    if (!DeviceUtil::IsIphoneXDevice()) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(transform);
    if (!rect || rect->anchorMax.x != 1.f) return;
    engine::Vector2 top = rect->offsetMax();
    top.y -= kNotchInset;
    rect->SetOffsetMax(top);
}
