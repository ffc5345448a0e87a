#include "ui/SettingScreen.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/Game.h"

void SettingScreen::UpdateSoundButton() {
    engine::AudioListener::SetVolume(GGame::Game::User().SoundEnable.Value() ? 1.f : 0.f);
}

void SettingScreen::OnEnable() {
    UpdateSoundButton();
}

void SettingScreen::OnDestroy() {
    engine::Time::SetTimeScale(1.f);
}
