#pragma once
// Keeps a panel clear of a phone's notch: on a notched device (see DeviceUtil::IsIphoneXDevice), a
// rectangle that reaches the right edge of its parent has its top edge lowered by kNotchInset
// units, once, when it is created.
#include "engine/core/Component.h"

class UIRectLayout final : public engine::Behaviour {
public:
    static constexpr float kNotchInset = 44.f;

    UIRectLayout() : Behaviour(FrameHooks::Unused) {}

protected:
    void Awake() override;
};
