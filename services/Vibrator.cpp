/*
 * Checks the player's setting before passing a vibration on; the light variants share
 * VibratorMedium, and shakes and pulses are dropped while no VibratorAndroid instance exists.
 */
#include "services/Vibrator.h"

#include "sdk/android/AndroidJava.h"
#include "services/VibratorAndroid.h"

#include "model/Game.h"
#include "model/User.h"

bool Vibrator::SettingOn() {
    return GGame::Game::User().VibratorEnable.Value();
}

void Vibrator::VibratorMedium() {
    VibratorAndroid* v = VibratorAndroid::Instance.get();
    // True means that a light shake may start, not that one is running.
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
