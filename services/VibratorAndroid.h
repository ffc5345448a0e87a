#pragma once
// Drives the device's vibrator through the app's Android plug-in class, and spaces light shakes at
// least vibratorTimeDelay apart: a light shake inside the pause after another is dropped.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WorldInstance.h"

class VibratorAndroid : public engine::Behaviour {
public:
    static inline engine::WorldInstance<VibratorAndroid> Instance;
    float vibratorTimeDelay = 0.15f;

    void PlayLightShake();
    // A light shake when one may start now; the player's setting is not consulted here.
    void ShowLightShake();
    // One vibration of time and amplitude through the plug-in, on every platform.
    void Vibrator(int64_t time, int64_t amplitude);
    // A light shake may start again.
    void InvokeTime();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class Vibrator;
    void CallPlugin(int64_t time, int64_t amplitude);

    bool m_isVibratoring = true;
};
