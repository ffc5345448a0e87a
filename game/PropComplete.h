#pragma once
// A pass zone: the trigger behind a wall's solid parts, or the one a glass figure stands in. Its
// collider carries the tag "Complete"; the figure passes the prop when it reaches it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

class PropComplete final : public engine::Behaviour {
public:
    // Needs none of the per-frame hooks, so the frame loops pass it by.
    PropComplete() : engine::Behaviour(FrameHooks::Unused) {}

    static constexpr const char* kTag = "Complete";

    // Already passed.
    bool HasComplete = false;
    // The wall's body; none for zones that are never knocked away.
    engine::Ref<engine::Rigidbody> ri;
    // Knock-away speed factor.
    int32_t num = 3;
    // Hidden by Close.
    std::vector<engine::Ref<engine::GameObject>> obj;

    // Knocks the wall away: its body flies off with velocity (0, 1, 1) x num, its solid parts turn
    // harmless, and the zone's object is hidden 1 s later.
    void CollierBox();
    // Hides the objects of obj.
    void Close();
};
