/*
 * Holds no copy of the setting: enabling, starting and toggling each read it afresh from
 * SettingSwitches to pick the sprite.
 */
#include "ui/VibratorButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/SettingSwitches.h"

void VibratorButton::OnEnable() {
    UpdateVibratorButton();
}

void VibratorButton::Start() {
    UpdateVibratorButton();
    if (auto* button = GetComponent<engine::Button>()) {
        // The listener keeps a Ref and checks it on each click, so a null one makes the click do
        // nothing.
        engine::Ref<VibratorButton> self = this;
        button->onClick.AddListener([self] {
            if (VibratorButton* v = self.get()) v->ToggleVibrator();
        });
    }
}

void VibratorButton::UpdateVibratorButton() {
    // With no image set, the repaint is skipped, yet a toggle still flips the setting.
    if (engine::Image* image = img.get())
        image->sprite = SettingSwitches::VibratorOn() ? onSprite : offSprite;
}

void VibratorButton::ToggleVibrator() {
    SettingSwitches::FlipVibrator();
    UpdateVibratorButton();
}
