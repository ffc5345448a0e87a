#pragma once
// The combo word: a praise word with the count, or "FEVER" at six.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

class EncourageWord : public engine::Behaviour {
public:
    std::vector<std::string> words = {"WOW", "INCREDIBLE", "PERFECT", "GOOD", "GREAT"};
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Animator> ani;
    // The animation variant, drawn once at start: 1 or 2.
    int32_t j = 1;

    void ShowEncourage(int32_t num);

protected:
    void Start() override;
};
