#pragma once
// The sound and vibration settings as the interface's switches show and flip them. The settings
// screen and the stand-alone buttons share these, so every switch treats the listener volume alike.
namespace SettingSwitches {

// Sets the listener volume from the sound setting (1 on, 0 off) and returns the setting.
bool ApplySound();
// Flips the sound setting from a listener volume of exactly 0 or 1, with the volume. Any other
// volume (some other code set it between) changes nothing.
void FlipSound();
// Flips the vibration setting and returns its new value.
bool FlipVibrator();
bool VibratorOn();

}  // namespace SettingSwitches
