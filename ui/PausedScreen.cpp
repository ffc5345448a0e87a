/*
 * Stops game time while the screen exists: Start sets the scale to 0, a click destroys the screen,
 * and OnDestroy restores 1.
 */
#include "ui/PausedScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

void PausedScreen::Start() {
    engine::Time::SetTimeScale(0.f);
}

void PausedScreen::OnPointerClick(engine::PointerEventData&) {
    engine::Destroy(gameObject);
}

void PausedScreen::OnDestroy() {
    UISingletonScreen<PausedScreen>::OnDestroy();
    engine::Time::SetTimeScale(1.f);
}
