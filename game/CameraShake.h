#pragma once
// Shakes the camera's yaw with a decaying amplitude and flashes a full-screen sprite while it
// starts. Walls and hits call ShakeIt; assets may bind it to animations and events.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

class CameraShake final : public engine::Behaviour {
public:
    // Below this remaining duration the shake is over.
    static constexpr float kEndDuration = 0.01f;
    // Share of the remaining duration taken away per second of frame time.
    static constexpr float kDecayRate = 5.5f;
    // The flash fades to half its opacity over this many seconds of real time, then hides.
    static constexpr float kFlashFade = 0.6f;

    CameraShake() : Behaviour(FrameHooks::Unused) {}

    engine::Ref<engine::SpriteRenderer> Flash;
    // Shake once when created.
    bool debugMode = false;
    // Current amplitude, in degrees of yaw.
    float shakeAmount = 0.f;
    // Remaining duration value; decays towards 0.
    float shakeDuration = 0.f;
    // shakeDuration / startDuration in the last shake frame.
    float shakePercentage = 0.f;
    float startAmount = 0.f;
    float startDuration = 0.f;
    bool isRunning = false;
    // Ease the rotation towards each frame's shake instead of setting it.
    bool smooth = false;
    float smoothAmount = 5.f;
    // The scene values of shakeAmount and shakeDuration, taken when created.
    float defaultShake = 0.f;
    float defaultDuration = 0.f;
    // The camera's world pitch when created; the shake turns about it.
    float cameraXRot = 0.f;

    // A fresh shake of the scene's amount and duration, also in the middle of one.
    void ShakeIt();
    // Adds to the current shake and restarts its decay from the new totals.
    void ShakeCamera(float amount, float duration);
    // Shakes with the current values.
    void ShakeCamera();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine Shake();
    void ShowFlash();

    engine::Sequence m_flashFade;
};
