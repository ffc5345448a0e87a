#pragma once
// The home screen the hall state shows.
#include "engine/core/Component.h"

class MainScreen : public engine::Behaviour {
public:
    // Cleared when play starts; nothing reads it.
    bool NeedClickToStart = true;
};
