#pragma once
// Handles of routines, kept apart from the coroutine machinery so that headers stay light.
#include <cstdint>

namespace engine {

class Routine;

struct RoutineHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool operator==(const RoutineHandle&) const = default;
    // True while the routine has not ended.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
};

}  // namespace engine
