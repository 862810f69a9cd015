#pragma once

#include <engine/math/Vector3.h>

namespace engine {

// Unit quaternion (x, y, z, w) with the Hamilton product: a * b applies b first, then a.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    constexpr Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // q · (v, 0) · conjugate(q)
    constexpr Vector3 operator*(const Vector3& v) const {
        Vector3 axis{x, y, z};
        Vector3 t = Vector3::Cross(axis, v) * 2.0f;
        return v + t * w + Vector3::Cross(axis, t);
    }
    Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }
    constexpr bool operator==(const Quaternion&) const = default;

    constexpr Quaternion Conjugate() const { return {-x, -y, -z, w}; }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    // Euler angles in degrees in [0, 360), the inverse of Euler() (z, then x, then y).
    Vector3 EulerAngles() const;
    Quaternion Normalized() const;

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Normalize(const Quaternion& q) { return q.Normalized(); }
    // (n·sin(θ/2), cos(θ/2)), θ in degrees, n the normalised axis.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // Roll about z, then pitch about x, then yaw about y; degrees.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Takes +z to the normalised forward and +y to the part of up orthogonal to it.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    // Shortest arc; opposite vectors turn half way about an axis orthogonal to `from`.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Clamps t to [0, 1], blends component-wise and normalises.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    // Degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Rotation from a 3×3 matrix given by its columns (the images of +x, +y, +z).
    static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);
};

} // namespace engine
