#pragma once
// The combo number: its children are the images of the counts 1, 2, 3 ... (the first child shows 1).
#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Number : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> ani;

    // Shows the image of num and plays one of the two shake animations; at 6 (fever) the widget
    // hides itself 1 s later.
    void ShowNumber(int32_t num);
};
