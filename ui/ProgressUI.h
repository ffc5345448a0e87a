#pragma once
// A level progress widget: the current and next level numbers, a bar over a part of its image, and
// a cleared or percent-completed line for the result.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"

class ProgressUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> CurrLevelNum1, CurrLevelNum2, NextLevelNum1, NextLevelNum2;
    engine::Ref<engine::Image> ProgressBar;
    // The bar's fill amounts for progress 0 and 1.
    engine::Vector2 ProgressBarRange{0.f, 1.f};
    engine::Ref<engine::Text> CompletedText, CleardText;

    void SetLevel(int32_t lv);
    // p is clamped to [0, 1] before it is mapped onto the range.
    void SetProgresss(float p);
    // The flow controller's level and progress, then "Level n cleared!" or "p% completed".
    void RefreshResultUI(bool succ);
};
