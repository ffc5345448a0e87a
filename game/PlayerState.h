#pragma once
// What the figure is doing in a run.
#include <cstdint>

enum class PlayerState : int32_t {
    // The walls phase.
    Obstacl = 0,
    // The bonus stage of glass figures.
    Stimulate = 1,
    // The run is over.
    Result = 2,
    // The walls phase after a combo above five: solid parts are harmless.
    invincible = 3,
};
