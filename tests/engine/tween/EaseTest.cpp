/*
 * Checks the easing functions by value, with no world or running tween. A table pairs each curve
 * with a label and its expected midpoint, and the first test walks it through the ends, the points
 * just inside them and the middle. The other tests pin what the table cannot show: clamped
 * progress, the default curve, and the overshoot of the back and elastic curves.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Ease;
using engine::EvaluateEase;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    // NAN marks a curve whose midpoint is not checked, as for InElastic and OutElastic; their ends
    // are still tested.
    float half;  // the curve's value at t = 0.5
};

// Midpoints follow from each curve's definition; In/Out pairs mirror each other around (0.5, 0.5).
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InSine, "InSine", 1.f - std::cos(0.25f * 3.14159265f)},
    {Ease::OutSine, "OutSine", std::sin(0.25f * 3.14159265f)},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InQuart, "InQuart", 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.5f},
    {Ease::InQuint, "InQuint", 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.5f},
    {Ease::InExpo, "InExpo", (0.03125f - 0.0009765625f) / (1.f - 0.0009765625f)},
    {Ease::OutExpo, "OutExpo", 1.f - (0.03125f - 0.0009765625f) / (1.f - 0.0009765625f)},
    {Ease::InOutExpo, "InOutExpo", 0.5f},
    {Ease::InCirc, "InCirc", 1.f - std::sqrt(0.75f)},
    {Ease::OutCirc, "OutCirc", std::sqrt(0.75f)},
    {Ease::InOutCirc, "InOutCirc", 0.5f},
    {Ease::InBack, "InBack", 0.125f * (2.70158f * 0.5f - 1.70158f) * 2.f},
    {Ease::OutBack, "OutBack", 1.f - 0.125f * (2.70158f * 0.5f - 1.70158f) * 2.f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InElastic, "InElastic", NAN},
    {Ease::OutElastic, "OutElastic", NAN},
    {Ease::InOutElastic, "InOutElastic", 0.5f},
    {Ease::InBounce, "InBounce", 1.f - (7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f)},
    {Ease::OutBounce, "OutBounce", 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
    {Ease::InOutBounce, "InOutBounce", 0.5f},
};

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndMeetsItsEndsWithoutAJump) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EvaluateEase(c.ease, 0.f), 0.f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.f), 1.f);
        // Just inside the ends the curve is close to 0 and 1 (the circular curves are steep there):
        // a wrong offset or scale shows here as a jump on the first or last frame of a tween.
        EXPECT_NEAR(EvaluateEase(c.ease, 1e-6f), 0.f, 2e-3f);
        // Here InCirc is short of 1 by about sqrt(2 * 1e-6) = 0.0014, so a tolerance much tighter
        // than 2e-3 would reject a correct curve.
        EXPECT_NEAR(EvaluateEase(c.ease, 1.f - 1e-6f), 1.f, 2e-3f);
        if (!std::isnan(c.half)) {
            EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.half, 1e-4f);
        }
    }
}

TEST(Ease, ProgressOutsideTheTweenIsClampedAndOutQuadIsTheDefault) {
    EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
    EXPECT_EQ(EvaluateEase(Ease::OutBack, -0.5f), 0.f);
    EXPECT_EQ(EvaluateEase(Ease::InBack, 1.5f), 1.f);
    // NaN fails every ordered comparison, so a clamp built from plain < and > would let it
    // through; it must come out as the start value.
    EXPECT_EQ(EvaluateEase(Ease::Linear, NAN), 0.f);
}

TEST(Ease, BackAndElasticOvershootInsideTheTween) {
    // With the table's back constants, t = 0.2 gives 0.04 * (2.70158 * 0.2 - 1.70158), about
    // -0.046; OutBack at 0.8 is the mirror image, about 1.046.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.8f), 1.f);
    float peak = 0.f;
    for (int i = 1; i < 100; ++i) peak = std::max(peak, EvaluateEase(Ease::OutElastic, i / 100.f));
    EXPECT_GT(peak, 1.f);
}
