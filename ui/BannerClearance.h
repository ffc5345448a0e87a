#pragma once
// Keeps a control clear of the banner at the bottom of the screen: a rectangle anchored to the bottom
// of a screen-wide parent whose lower edge would sit where the tallest banner the networks serve on
// this device goes is raised just above it, once, when it is created. Where the screen has room it
// stays where the layout put it.
#include "engine/core/Component.h"

class BannerClearance final : public engine::Behaviour {
public:
    BannerClearance() : Behaviour(FrameHooks::Unused) {}

    // The banner's height with the margin above it, in units of the root canvas above `t` (screen
    // pixels without one), for the current device.
    static float Height(engine::Transform* t);

protected:
    void Awake() override;
};
