#pragma once
// The back key (Escape at a desktop window) during a level: it opens the pause screen through the
// screen manager, and closes it again when it is open. Outside a level it does nothing.
#include "engine/core/Component.h"

class PauseKey : public engine::Behaviour {
protected:
    void Update() override;
};
