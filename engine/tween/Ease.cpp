/*
 * Turns linear progress into eased progress, one formula per curve. EvaluateEase first settles
 * both ends, so the formulas only see t strictly between 0 and 1 and need not be exact at the
 * limits. Many Out curves are the In curve turned round, 1 - In(1 - t), and the InOut curves join
 * two half-size copies at t = 0.5. Some cases call EvaluateEase again for their base curve, which
 * puts the rescaled argument through the same end checks.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr float kPi = Mathf::PI;
constexpr float kHalfPi = Mathf::PI * 0.5f;
// Overshoot of the Back curves: about 10% past the end.
constexpr float kBack = 1.70158f;
// Each half of InOutBack is drawn at half height, so it needs a stronger pull: 2.595 dips about
// 20% in a full curve, which halves to the same 10%.
constexpr float kBackInOut = kBack * 1.525f;
// Elastic oscillation period as a fraction of the tween.
constexpr float kElasticPeriod = 0.3f;
// Each half runs at double speed, so over the whole tween one swing takes 0.225.
constexpr float kElasticPeriodInOut = 0.45f;

// Four parabolas that touch 1 where they meet. As n equals d squared, the first reaches 1 at t =
// 1/d; the second, centred on 1.5/d, starts at 0.25 + 0.75 = 1. Changing n or d alone opens gaps
// between the arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Elastic(float t, float period) {
    // A sine whose swing grows towards t = 1, where it reaches exactly 1; near t = 0 it is almost still.
    float s = period / 4.f;
    // The quarter-period shift s puts the sine at its peak for t = 1. Near t = 0 a residue below
    // 0.001 remains, which the early return in EvaluateEase replaces with 0.
    return -std::pow(2.f, 10.f * (t - 1.f)) * std::sin((t - 1.f - s) * (2.f * kPi) / period);
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // NaN counts as the start
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return 0.5f * (1.f - std::cos(kPi * t));
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.f - t);
        case Ease::InOutQuad:
            // The halves meet at 2 * 0.25 = 0.5. Higher powers need a larger factor for this: 4
            // for cubic, 8 for quartic, 16 for quintic.
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            float u = 1.f - t;
            return 1.f - 4.f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.f - t;
            return 1.f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.f * t * t * t * t;
            float u = 1.f - t;
            return 1.f - 8.f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1.f - t;
            return 1.f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.f * t * t * t * t * t;
            float u = 1.f - t;
            return 1.f - 16.f * u * u * u * u * u;
        }
        // The exponential curves are shifted and rescaled by their value at the ends so that they
        // meet 0 and 1 without a jump on the last frame.
        case Ease::InExpo: {
            constexpr float lo = 0.0009765625f;  // 2^-10
            // At t = 0.5 this gives (0.03125 - 0.00098) / 0.99902, about 0.0303.
            return (std::pow(2.f, 10.f * (t - 1.f)) - lo) / (1.f - lo);
        }
        case Ease::OutExpo:
            return 1.f - EvaluateEase(Ease::InExpo, 1.f - t);
        case Ease::InOutExpo:
            // The second half runs the In curve backwards: t = 0.75 looks up 2 - 1.5 = 0.5 and
            // gives 1 - 0.0152 = 0.985.
            return t < 0.5f ? 0.5f * EvaluateEase(Ease::InExpo, 2.f * t)
                            : 1.f - 0.5f * EvaluateEase(Ease::InExpo, 2.f - 2.f * t);
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: {
            float u = t - 1.f;
            return std::sqrt(1.f - u * u);
        }
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * EvaluateEase(Ease::InCirc, 2.f * t)
                            : 0.5f + 0.5f * EvaluateEase(Ease::OutCirc, 2.f * t - 1.f);
        case Ease::InBack:
            // Negative until t is about 0.63; at 0.5 it is 0.25 * (1.351 - 1.702) = -0.088, so the
            // tween first backs away from its end value.
            return t * t * ((kBack + 1.f) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1.f;
            return u * u * ((kBack + 1.f) * u + kBack) + 1.f;
        }
        case Ease::InOutBack: {
            float u = 2.f * t;
            if (u < 1.f) return 0.5f * (u * u * ((kBackInOut + 1.f) * u - kBackInOut));
            // Moves the second half to u in [-1, 0), where it starts at 0.5 * (-1 + 2) = 0.5 and
            // meets the first.
            u -= 2.f;
            return 0.5f * (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f);
        }
        case Ease::InElastic:
            return Elastic(t, kElasticPeriod);
        case Ease::OutElastic:
            return 1.f - Elastic(1.f - t, kElasticPeriod);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * Elastic(2.f * t, kElasticPeriodInOut)
                            : 1.f - 0.5f * Elastic(2.f - 2.f * t, kElasticPeriodInOut);
        case Ease::InBounce:
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.f - OutBounce(1.f - 2.f * t))
                            : 0.5f + 0.5f * OutBounce(2.f * t - 1.f);
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace engine
