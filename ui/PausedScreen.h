#pragma once
// The pause pop-up: game time stands still while it is open, and a click anywhere on it closes it.
#include "engine/ui/PointerEventData.h"
#include "ui/UIScreen.h"

class PausedScreen : public UISingletonScreen<PausedScreen>, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void Start() override;
    void OnDestroy() override;
};
