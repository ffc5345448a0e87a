#pragma once
// The haptics the game calls: every operation honours the player's vibration setting, read at each
// call, and hands the work to VibratorAndroid.
class Vibrator {
public:
    // A light shake, when the setting is on and the pause after the last one has passed.
    static void VibratorMedium();
    static void VibratorLight();
    static void ImpactLight();
    // A short pulse at once, outside the light-shake pause.
    static void VibratorDraw();
    // The platform's standard device vibration.
    static void Vibrate();
    static void VibratorHeavy();
    static void VibrateDefault();

private:
    static bool SettingOn();
};
