/*
 * Shows the sound setting as one of two sprites, flips it on a click, and listens to the setting
 * from Start to OnDestroy so that a change made elsewhere redraws the icon.
 */
#include "ui/SoundButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "model/Game.h"
#include "ui/SettingSwitches.h"

void SoundButton::OnEnable() {
    UpdateSoundButton();
}

void SoundButton::Start() {
    UpdateSoundButton();
    engine::Ref<SoundButton> icon = this;
    m_listener = GGame::Game::User().SoundEnable.onChanged.Add([icon](bool on) {
        if (SoundButton* b = icon.get())
            if (engine::Image* image = b->img.get()) image->sprite = on ? b->onSprite : b->offSprite;
    });
    if (auto* button = GetComponent<engine::Button>()) {
        engine::Ref<SoundButton> self = this;
        button->onClick.AddListener([self] {
            if (SoundButton* s = self.get()) s->ToggleSound();
        });
    }
}

void SoundButton::OnDestroy() {
    // The listener is held by the user's setting, not by the button, so it must be taken out here.
    // An id of 0 means Start has registered none.
    if (m_listener) GGame::Game::User().SoundEnable.onChanged.Remove(m_listener);
}

void SoundButton::UpdateSoundButton() {
    const bool on = SettingSwitches::ApplySound();
    if (engine::Image* image = img.get()) image->sprite = on ? onSprite : offSprite;
}

void SoundButton::ToggleSound() {
    SettingSwitches::FlipSound();
    UpdateSoundButton();
}
