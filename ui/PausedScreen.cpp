/*
 * Holds the clock from Start until OnDestroy, so the click handler only has to destroy the screen.
 */
#include "ui/PausedScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

void PausedScreen::Start() {
    m_clock.Hold();
}

void PausedScreen::OnPointerClick(engine::PointerEventData&) {
    engine::Destroy(gameObject);
}

void PausedScreen::OnDestroy() {
    UISingletonScreen<PausedScreen>::OnDestroy();
    m_clock.Release();
}
