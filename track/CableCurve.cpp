/*
 * Rebuilds three perpendicular unit axes by taking from each vector its part along the axes
 * already settled: direction first, then normal, then binormal.
 */
#include <track/CableCurve.h>

#include <cmath>

namespace track {

using engine::Vector3;

namespace {

// Compared with squared lengths, so it stands for a length of 0.001.
constexpr float kParallel = 1e-6f;

// The second argument must be of unit length, or the wrong amount is taken away.
Vector3 Across(const Vector3& v, const Vector3& unitDirection) {
    return v - unitDirection * Vector3::Dot(v, unitDirection);
}

// Some unit vector perpendicular to `unit`.
Vector3 AnyPerpendicular(const Vector3& unit) {
    // An axis nearly along unit would leave almost nothing to normalize, so the other one is used
    // from 0.9 on.
    Vector3 axis = std::abs(unit.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    return Across(axis, unit).Normalized();
}

} // namespace

void OrthoNormalize(Vector3& direction, Vector3& normal, Vector3& binormal) {
    direction = direction.Normalized();
    if (direction == Vector3::Zero()) {
        direction = Vector3::Forward();
    }
    Vector3 n = Across(normal, direction);
    if (n.SqrMagnitude() < kParallel) {
        n = Across(binormal, direction);
    }
    normal = n.SqrMagnitude() < kParallel ? AnyPerpendicular(direction) : n.Normalized();
    Vector3 b = Across(Across(binormal, direction), normal);
    if (b.SqrMagnitude() < kParallel) {
        b = Vector3::Cross(direction, normal);
    }
    binormal = b.Normalized();
}

} // namespace track
