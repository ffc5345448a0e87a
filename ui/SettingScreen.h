#pragma once
// The settings screen. Shown, it applies the sound setting to the listener volume; destroyed, it
// lets game time run again.
#include "ui/UIScreen.h"

class SettingScreen : public UIScreen {
public:
    // Listener volume 1 when the profile's sound setting is on, else 0.
    void UpdateSoundButton();
    // The close button.
    void OnClickClose();

protected:
    void OnEnable() override;
    void OnDestroy() override;
};
