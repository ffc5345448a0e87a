/*
 * Shows the stored sound and vibration settings and lets the player flip them. A click plays the
 * button sound, flips the value through SettingSwitches, refreshes the icon, reports to GAWrapper
 * and last plays the switch animation. OnEnable takes the same icon path without flipping or
 * reporting.
 */
#include "ui/SettingScreen.h"

#include "analytics/GAWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "model/Game.h"
#include "services/AudioManager.h"
#include "ui/ScreenHelpers.h"
#include "ui/SettingSwitches.h"

using screen_steps::ButtonSound;

namespace {

const char* SwitchState(bool on) {
    return on ? "On" : "Off";
}

}  // namespace

void SettingScreen::OnEnable() {
    // A setting changed from the play behind the screen would go on without the player.
    m_clock.Hold();
    UpdateVibratorButton();
    UpdateSoundButton();
    if (engine::Animator* a = VibratorAnim.get()) a->Play(SwitchState(SettingSwitches::VibratorOn()), 0, 1.f);
    if (engine::Animator* a = SoundAnim.get())
        a->Play(SwitchState(GGame::Game::User().SoundEnable.Value()), 0, 1.f);
}

void SettingScreen::OnDestroy() {
    m_clock.Release();
}

void SettingScreen::UpdateVibratorButton() {
    if (engine::Image* image = VibratorImage.get())
        image->sprite = SettingSwitches::VibratorOn() ? VibratorOnSprite : VibratorOffSprite;
}

void SettingScreen::UpdateSoundButton() {
    // Refreshing the icon also sets the listener volume to exactly 0 or 1. FlipSound acts on those
    // two values alone, so the refresh in OnEnable readies the first click.
    const bool on = SettingSwitches::ApplySound();
    if (engine::Image* image = SoundImage.get()) image->sprite = on ? SoundOnSprite : SoundOffSprite;
}

void SettingScreen::OnClickSoundButton() {
    ButtonSound();
    ToggleSound();
    if (engine::Animator* a = SoundAnim.get()) a->Play(SwitchState(GGame::Game::User().SoundEnable.Value()));
}

void SettingScreen::ToggleSound() {
    // The flip comes before the refresh, which would otherwise draw the old setting.
    SettingSwitches::FlipSound();
    UpdateSoundButton();
    if (GAWrapper* ga = GAWrapper::Instance.get()) ga->DE_Sound();
}

void SettingScreen::OnClickVibratorButton() {
    ButtonSound();
    ToggleVibrator();
    if (engine::Animator* a = VibratorAnim.get()) a->Play(SwitchState(SettingSwitches::VibratorOn()));
}

void SettingScreen::ToggleVibrator() {
    SettingSwitches::FlipVibrator();
    UpdateVibratorButton();
    if (GAWrapper* ga = GAWrapper::Instance.get()) ga->DE_Vibrate();
}

void SettingScreen::OnClickClose() {
    ButtonSound();
    // Destruction leads to OnDestroy, which gives up this screen's hold on the clock.
    engine::Destroy(gameObject);
}
