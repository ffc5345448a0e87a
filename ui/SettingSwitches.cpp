/*
 * Keeps the sound setting and the listener volume in step, while vibration is a stored flag alone.
 */
#include "ui/SettingSwitches.h"

#include "engine/audio/AudioSource.h"
#include "model/Game.h"

namespace SettingSwitches {

bool ApplySound() {
    const bool on = GGame::Game::User().SoundEnable.Value();
    engine::AudioListener::SetVolume(on ? 1.f : 0.f);
    return on;
}

void FlipSound() {
    const float volume = engine::AudioListener::volume();
    // The volume decides, not the stored setting: at volume 0 the result is volume 1 and a setting
    // of true, whatever was stored before.
    if (volume == 0.f) {
        engine::AudioListener::SetVolume(1.f);
        GGame::Game::User().SoundEnable.SetValue(true);
    } else if (volume == 1.f) {
        engine::AudioListener::SetVolume(0.f);
        GGame::Game::User().SoundEnable.SetValue(false);
    }
}

bool FlipVibrator() {
    BoolAttrValue& setting = GGame::Game::User().VibratorEnable;
    setting.SetValue(!setting.Value());
    return setting.Value();
}

bool VibratorOn() {
    return GGame::Game::User().VibratorEnable.Value();
}

}  // namespace SettingSwitches
