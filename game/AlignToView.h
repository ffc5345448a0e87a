#pragma once
// Turns the object as the camera is turned, so that flat things face the view.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

class AlignToView final : public engine::Behaviour {
public:
    // The main camera when empty (filled on first use, and again if that camera goes away).
    engine::Ref<engine::Camera> AlignToCamera;

protected:
    // After the camera has moved and shaken for this frame.
    void LateUpdate() override;
};
