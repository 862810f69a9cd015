/*
 * Evaluates easing curves as plain functions of a clamped time fraction, with no state. An Out
 * curve is its In curve turned about the centre, 1 - f(1 - t), and an in-out curve joins a
 * half-size In part up to 0.5 to a half-size Out part. Helpers do this for the power curves, the
 * bounce curves all build on one function, and the others write their formulas out.
 */
#include <engine/tween/Ease.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The usual back overshoot: about 10 % past the end value.
constexpr float kBackOvershoot = 1.70158f;
// The in-out curve halves each part's overshoot, so it needs a larger constant: about 20 % halved
// is again about 10 %.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

float Power(float t, int exponent) {
    float result = 1.0f;
    for (int i = 0; i < exponent; ++i) {
        result *= t;
    }
    return result;
}
float InPower(float t, int exponent) {
    return Power(t, exponent);
}
float OutPower(float t, int exponent) {
    return 1.0f - Power(1.0f - t, exponent);
}
// Both halves meet at 0.5. With exponent 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1
// - 0.25 / 2 = 0.875.
float InOutPower(float t, int exponent) {
    return t < 0.5f ? Power(2.0f, exponent - 1) * Power(t, exponent) : 1.0f - Power(2.0f - 2.0f * t, exponent) / 2.0f;
}

// Four parabolas in a row, which reach 1 at t = 1/2.75, 2/2.75, 2.5/2.75 and 1. The later ones are
// shifted to their own low points: the second bottoms at 0.75 when t = 1.5/2.75 and climbs back by
// 7.5625 * (0.5/2.75) squared = 0.25.
float OutBounce(float t) {
    constexpr float kStrength = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1.0f / kSpan) {
        return kStrength * t * t;
    }
    if (t < 2.0f / kSpan) {
        t -= 1.5f / kSpan;
        return kStrength * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kStrength * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kStrength * t * t + 0.984375f;
}

} // namespace

float EvaluateEase(Ease ease, float fraction) {
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
        return (1.0f - std::cos(kPi * t)) / 2.0f;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    // The power never reaches 0: at t = 0 it would leave 2^-10, about 0.001, so that end is
    // returned exactly.
    case Ease::InExpo:
        return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f || t >= 1.0f) {
            return t;
        }
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) / 2.0f;
    // Dips below 0 before rising: t = 0.5 gives 0.3377 - 0.4254 = -0.0877.
    case Ease::InBack:
        return (kBackOvershoot + 1.0f) * t * t * t - kBackOvershoot * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
    }
    case Ease::InOutBack: {
        const float c = kBackInOutOvershoot;
        return t < 0.5f ? (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                        : ((2.0f * t - 2.0f) * (2.0f * t - 2.0f) * ((c + 1.0f) * (2.0f * t - 2.0f) + c) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
        if (t <= 0.0f || t >= 1.0f) {
            return t;
        }
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
    case Ease::OutElastic:
        // At t = 1 the formula would give about 1.0005, so the ends are returned as they are.
        if (t <= 0.0f || t >= 1.0f) {
            return t;
        }
        return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    case Ease::InOutElastic: {
        if (t <= 0.0f || t >= 1.0f) {
            return t;
        }
        // At t = 0.5 the sine is -1, and both branches then give 0.5.
        const float s = std::sin((20.0f * t - 11.125f) * (2.0f * kPi / 4.5f));
        return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                        : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that is no enumerator; it eases linearly.
    return t;
}

} // namespace engine
