/*
 * Provides three-component float arithmetic for positions, directions and scales, as plain values
 * without shared state. The compound operators are built on the binary ones, and the geometric
 * helpers on Dot, Cross and the length methods. Helpers that divide by a length first deal with
 * the zero case, so a degenerate input gives a defined result instead of NaN.
 */
#pragma once

#include <engine/math/Mathf.h>

#include <cmath>

namespace engine {

// Left-handed: +x right, +y up, +z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    // An index other than 0 or 1 selects z; there is no range check.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Compares components exactly, without a tolerance; a vector holding NaN is not equal even to
    // itself.
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // v / |v| when |v| > 1e-5, else the zero vector.
    Vector3 Normalized() const {
        float length = Magnitude();
        // A NaN length fails this comparison too and gives the zero vector. For (3, 0, 4) the
        // length is 5 and the result (0.6, 0, 0.8).
        return length > 1e-5f ? *this / length : Zero();
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static Vector3 Normalize(const Vector3& v) { return v.Normalized(); }
    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Cross(Right(), Up()) is (0, 0, 1), which is
    // Forward(), and swapping them gives Back().
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    // Degrees; 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f) {
            return 0.0f;
        }
        // Rounding can push the quotient slightly past 1 for parallel vectors, where acos would
        // return NaN, hence the clamp.
        float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        return std::acos(cosine) * Mathf::Rad2Deg;
    }
    // Degrees, signed by the side of `axis` on which cross(from, to) lies.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        // With the axis Up(), turning from Forward() to Right() has the cross product (0, 1, 0)
        // and gives +90; the reverse gives -90. A dot product of exactly 0, as for opposite
        // vectors, keeps the angle positive.
        float angle = Angle(from, to);
        return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
    }

    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A t outside [0, 1] extrapolates: from 2 to 6 with t = 1.5 gives 8, where Lerp stops at 6.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        float sqrLength = onNormal.SqrMagnitude();
        // The bound is the smallest positive float, so this catches a squared length of zero,
        // including one that underflowed, before the division.
        if (sqrLength < 1.401298e-45f) {
            return Zero();
        }
        // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto
        // (2, 0, 0) scales it by 6 / 4 and gives (3, 0, 0).
        return onNormal * (Dot(v, onNormal) / sqrLength);
    }
    // A zero planeNormal projects to zero, so v comes back unchanged.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        float sqrLength = v.SqrMagnitude();
        // Comparing squares, with maxLength taken as non-negative, saves the square root for
        // vectors that are too long. For (6, 8, 0) and a limit of 5, 100 > 25 scales by 0.5 to (3,
        // 4, 0).
        return sqrLength > maxLength * maxLength ? v * (maxLength / std::sqrt(sqrLength)) : v;
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        Vector3 delta = target - current;
        float distance = delta.Magnitude();
        // Returning target itself makes the last step land exactly, without overshoot. The test
        // for zero matters when maxDistanceDelta is negative, as the division below would
        // otherwise be 0 / 0.
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        return current + delta / distance * maxDistanceDelta;
    }
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        // std::fmin, like std::fmax below, returns the other operand when one is NaN.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
};

} // namespace engine
