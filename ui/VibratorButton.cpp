/*
 * Keeps a button's picture in step with the vibration setting and flips that setting on a click.
 * The picture is redrawn on enable, on start, after a click and whenever the user model reports a
 * change.
 */
#include "ui/VibratorButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "model/Game.h"
#include "ui/SettingSwitches.h"

void VibratorButton::OnEnable() {
    UpdateVibratorButton();
}

void VibratorButton::Start() {
    UpdateVibratorButton();
    engine::Ref<VibratorButton> icon = this;
    // Takes the new state from the event's argument; the Ref is tested on each call, so a missing
    // button or image is skipped.
    m_listener = GGame::Game::User().VibratorEnable.onChanged.Add([icon](bool on) {
        if (VibratorButton* b = icon.get())
            if (engine::Image* image = b->img.get()) image->sprite = on ? b->onSprite : b->offSprite;
    });
    if (auto* button = GetComponent<engine::Button>()) {
        engine::Ref<VibratorButton> self = this;
        button->onClick.AddListener([self] {
            if (VibratorButton* v = self.get()) v->ToggleVibrator();
        });
    }
}

void VibratorButton::OnDestroy() {
    // An empty handle means Start never subscribed, so there is nothing to remove.
    if (m_listener) GGame::Game::User().VibratorEnable.onChanged.Remove(m_listener);
}

void VibratorButton::UpdateVibratorButton() {
    if (engine::Image* image = img.get())
        image->sprite = SettingSwitches::VibratorOn() ? onSprite : offSprite;
}

void VibratorButton::ToggleVibrator() {
    SettingSwitches::FlipVibrator();
    // Must follow the flip, since the redraw reads the setting back.
    UpdateVibratorButton();
}
