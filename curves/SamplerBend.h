#pragma once

#include <curves/FormulaicCurveUtils.h>
#include <engine/math/Vector3.h>

#include <cmath>

namespace curves::sampling {

static_assert(FormulaicCurveUtils::angleThreshold == 1.0f && FormulaicCurveUtils::upAngleTheshold == 1.0f,
              "BendForThreshold is exact only near the 1° thresholds");

// Squared cosines safely on either side of 1°: a pair of directions whose cosine lies outside them
// cannot compare with 1° the other way, whatever the rounding of the exact angle.
inline const float kSquaredCosineClearlyBelowOneDegree =
    static_cast<float>(std::pow(std::cos(0.99 * 3.14159265358979 / 180.0), 2.0));
inline const float kSquaredCosineClearlyAboveOneDegree =
    static_cast<float>(std::pow(std::cos(1.01 * 3.14159265358979 / 180.0), 2.0));

// Vector3::Angle, kept out of line: it is seldom needed.
float ExactBend(const engine::Vector3& a, const engine::Vector3& b);

// The angle in degrees between two chords (or two banked ups), for comparing with the sampler's 1°
// thresholds: Vector3::Angle itself near 1°, and far from it 0 or 180, which compares the same way.
// Most neighbouring chords of a track are far from 1° one way or the other, and need no arccosine.
inline float BendForThreshold(const engine::Vector3& a, const engine::Vector3& b) {
    float product = a.SqrMagnitude() * b.SqrMagnitude();
    float dot = engine::Vector3::Dot(a, b);
    // Vanishing chords take the exact path, which counts them as straight.
    if (product > 1e-28f) {
        if (dot > 0.0f && dot * dot > kSquaredCosineClearlyBelowOneDegree * product) {
            return 0.0f;
        }
        if (dot <= 0.0f || dot * dot < kSquaredCosineClearlyAboveOneDegree * product) {
            return 180.0f;
        }
    }
    return ExactBend(a, b);
}

// Whether |v| < limit (or > limit) as Vector3::Magnitude decides it, from the squared length unless
// the two are too close to call. The square root is correctly rounded, so a squared length well away
// from the squared limit compares the same way as the length itself; most chords of a track are far
// from the sampler's limits and need no square root.
inline bool ShorterThan(const engine::Vector3& v, float limit) {
    float squared = v.SqrMagnitude();
    if (squared < 0.98f * (limit * limit)) {
        return true;
    }
    if (squared > 1.02f * (limit * limit)) {
        return false;
    }
    return v.Magnitude() < limit;
}

inline bool LongerThan(const engine::Vector3& v, float limit) {
    float squared = v.SqrMagnitude();
    if (squared > 1.02f * (limit * limit)) {
        return true;
    }
    if (squared < 0.98f * (limit * limit)) {
        return false;
    }
    return v.Magnitude() > limit;
}

} // namespace curves::sampling
