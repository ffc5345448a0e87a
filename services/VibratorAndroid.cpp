/*
 * Passes a time and an amplitude to the Android plug-in and paces light shakes with one flag.
 * PlayLightShake clears m_isVibratoring and starts a timer that ends in InvokeTime, which sets it
 * again. PlayLightShake does not test the flag itself, so ShowLightShake and
 * Vibrator::VibratorMedium do so before calling it.
 */
#include "services/VibratorAndroid.h"

#include <vector>

#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "sdk/android/AndroidJava.h"

void VibratorAndroid::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject);
        return;
    }
    engine::DontDestroyOnLoad(gameObject);
    Instance = this;
}

void VibratorAndroid::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void VibratorAndroid::CallPlugin(int64_t time, int64_t amplitude) {
    // The bridge names the plug-in class: the Android build's setting unless overridden.
    android_bridge::AndroidJavaClass plugin(android_bridge::VibratorPluginClass());
    // Without the plug-in class the request is dropped silently.
    if (!plugin.IsValid()) return;
    auto instance = plugin.CallStatic<android_bridge::AndroidJavaObject>("GetInstance", gameObject->name);
    instance.Call("SetVibrator", std::vector<int64_t>{time, amplitude}, int32_t{-1});
}

void VibratorAndroid::PlayLightShake() {
    m_isVibratoring = false;
    // On other platforms only the plug-in call is skipped; the pause still runs, so the pacing is
    // the same everywhere.
    if (engine::DeviceProfile::Current().platform == engine::PlatformKind::Android) CallPlugin(15, 30);
    Invoke("InvokeTime", vibratorTimeDelay, [this] { InvokeTime(); });
}

void VibratorAndroid::ShowLightShake() {
    if (m_isVibratoring) PlayLightShake();
}

void VibratorAndroid::Vibrator(int64_t time, int64_t amplitude) {
    CallPlugin(time, amplitude);
}

void VibratorAndroid::InvokeTime() {
    m_isVibratoring = true;
}
