#pragma once
// Easing curves. Each maps a tween's linear progress in [0, 1] to eased progress: exactly 0 at 0 and
// exactly 1 at 1, so a finished tween always lands on its end value (Back and Elastic overshoot in
// between).
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses when no ease is set. Sequences default to Linear over their own timeline.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t; t outside [0, 1] is clamped.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
