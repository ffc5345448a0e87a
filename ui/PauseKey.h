#pragma once
// The back key (Escape at a desktop window), as a phone's back key: it acts on the topmost screen
// only. A reward scene takes it as its no-thanks once that is offered; the shop or the settings on
// top close; an open pause screen closes; the home screen's level list closes. With nothing over the
// level in play it opens the pause screen; on the home screen alone it does nothing.
#include "engine/core/Component.h"

class PauseKey : public engine::Behaviour {
protected:
    void Update() override;
};
