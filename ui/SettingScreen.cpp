#include "ui/SettingScreen.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/Game.h"
#include "services/AudioManager.h"

void SettingScreen::UpdateSoundButton() {
    engine::AudioListener::SetVolume(GGame::Game::User().SoundEnable.Value() ? 1.f : 0.f);
}

void SettingScreen::OnEnable() {
    UpdateSoundButton();
}

void SettingScreen::OnDestroy() {
    engine::Time::SetTimeScale(1.f);
}

void SettingScreen::OnClickClose() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayButtonSound();
    engine::Destroy(gameObject);
}
