#pragma once
// Marks objects that level editing tools must not move. The game itself gives it no behaviour.
#include "engine/core/Component.h"

class DisableEditorMove final : public engine::Behaviour {
public:
    DisableEditorMove() : Behaviour(FrameHooks::Unused) {}

    bool Enable = true;
};
