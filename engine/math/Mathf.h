#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// Scalar helpers with the game's exact constants: track formulas were tuned against these values,
// so degrees and radians convert with the single-precision factors, not with std::numbers.
struct Mathf {
    static constexpr float PI = 3.14159274f;
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = HUGE_VALF;

    static float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
    static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // Lerps clamp their fraction to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) { return length - std::fabs(Repeat(t, length * 2.0f) - length); }
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        return delta > 180.0f ? delta - 360.0f : delta;
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        return std::fabs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
    }
    // 1 for zero and positive values, as the game's steering code expects.
    static float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    static int RoundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }
    static int FloorToInt(float value) { return static_cast<int>(std::floor(value)); }
    static int CeilToInt(float value) { return static_cast<int>(std::ceil(value)); }
    // floor(value) as a number of things to make, from 0 to `max`: NaN and negatives give 0 and anything
    // larger gives `max`, where a plain conversion of an out-of-range float is undefined.
    static int FloorToCount(double value, int max) {
        if (!(value > 0.0)) {
            return 0;
        }
        return value >= static_cast<double>(max) ? max : static_cast<int>(value);
    }
};

} // namespace engine
