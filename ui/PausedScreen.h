#pragma once
// The pause pop-up: game time stands still while it is open, and a click anywhere on it closes it.
// It holds the clock as one holder among the screens that stop game time, so closing it lets time
// run only when no other such screen is up.
#include "engine/core/Time.h"
#include "engine/ui/PointerEventData.h"
#include "ui/UIScreen.h"

class PausedScreen : public UISingletonScreen<PausedScreen>, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::TimeHold m_clock;
};
