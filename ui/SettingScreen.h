#pragma once
// The settings screen: switches for sound and vibration, both profile values. Each show sets the
// icons and jumps the switch animations to the end of their current state (applying the sound
// setting to the listener volume); a click flips a setting and plays its switch over. Game time
// stands still while the screen is open: it holds the clock from its first show to its destruction,
// as one holder among the screens that stop game time.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "ui/UIScreen.h"

class SettingScreen : public UIScreen {
public:
    // The switch animations, with the states "On" and "Off".
    engine::Ref<engine::Animator> VibratorAnim, SoundAnim;
    engine::Ref<engine::Image> VibratorImage, SoundImage;
    std::string VibratorOnSprite, VibratorOffSprite;
    std::string SoundOnSprite, SoundOffSprite;

    void UpdateVibratorButton();
    // The icon for the sound setting, and the listener volume from it (1 on, 0 off).
    void UpdateSoundButton();
    void OnClickSoundButton();
    void ToggleSound();
    void OnClickVibratorButton();
    void ToggleVibrator();
    // The close button.
    void OnClickClose();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::TimeHold m_clock;
};
