#include "services/Vibrator.h"

#include "sdk/android/AndroidJava.h"
#include "services/VibratorAndroid.h"

#if __has_include("game/User.h")
#include "game/Game.h"
#include "game/User.h"
#define POSEWALL_HAVE_USER 1
#else
#include "engine/prefs/PlayerPrefs.h"
#endif

bool Vibrator::SettingOn() {
#ifdef POSEWALL_HAVE_USER
    return GGame::Game::User().VibratorEnable.Value();
#else
    return engine::PlayerPrefs::GetInt("VibratorEnable", 1) != 0;
#endif
}

void Vibrator::VibratorMedium() {
    VibratorAndroid* v = VibratorAndroid::Instance.get();
    if (v && SettingOn() && v->m_isVibratoring) v->PlayLightShake();
}

void Vibrator::VibratorLight() {
    VibratorMedium();
}
void Vibrator::ImpactLight() {
    VibratorMedium();
}

void Vibrator::VibratorDraw() {
    VibratorAndroid* v = VibratorAndroid::Instance.get();
    if (v && SettingOn()) v->Vibrator(5, 25);
}

void Vibrator::Vibrate() {
    if (SettingOn()) android_bridge::DeviceVibrate();
}

void Vibrator::VibratorHeavy() {}
void Vibrator::VibrateDefault() {}
