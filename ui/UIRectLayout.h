#pragma once
// Keeps a panel clear of a phone's notch: a rectangle that reaches the right edge of its parent has
// its top edge lowered, once, when it is created. Where the platform reports the screen's safe area
// (DeviceProfile::safeArea: a browser's safe-area insets), it is lowered by the reported top inset
// in the canvas's units, and not at all when that is 0; elsewhere, on a notched device (see
// DeviceUtil::IsIphoneXDevice), by kNotchInset units.
#include "engine/core/Component.h"

class UIRectLayout final : public engine::Behaviour {
public:
    static constexpr float kNotchInset = 44.f;

    UIRectLayout() : Behaviour(FrameHooks::Unused) {}

protected:
    void Awake() override;
};
