/*
 * Redraws the icon from the sound setting on each enabling, at the start and after its own click,
 * so a change made elsewhere while the button was hidden shows when it comes back.
 */
#include "ui/SoundButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/SettingSwitches.h"

void SoundButton::OnEnable() {
    UpdateSoundButton();
}

void SoundButton::Start() {
    UpdateSoundButton();
    if (auto* button = GetComponent<engine::Button>()) {
        engine::Ref<SoundButton> self = this;
        button->onClick.AddListener([self] {
            if (SoundButton* s = self.get()) s->ToggleSound();
        });
    }
}

void SoundButton::UpdateSoundButton() {
    const bool on = SettingSwitches::ApplySound();
    if (engine::Image* image = img.get()) image->sprite = on ? onSprite : offSprite;
}

void SoundButton::ToggleSound() {
    SettingSwitches::FlipSound();
    UpdateSoundButton();
}
