/*
 * Builds, converts and blends rotations stored as quaternions. Angles are in degrees at the
 * interface and radians inside. The constructions from directions end in FromBasis or
 * FromToRotation, and RotateTowards combines Angle with Slerp. Degenerate input such as a zero
 * direction mostly falls back to the identity rotation.
 */
#include <engine/math/Quaternion.h>

#include <cmath>

namespace engine {

namespace {

constexpr float kNormaliseEpsilon = 1e-5f;

// Brings an angle into [0, 360): -30 becomes 330 and 725 becomes 5.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // A tiny negative remainder plus 360 can round to exactly 360, which must become 0 to stay in
    // range.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

} // namespace

Quaternion Quaternion::Normalized() const {
    float length = std::sqrt(Dot(*this, *this));
    // Dividing by a length this close to zero would blow up rounding noise or give NaN.
    if (length < kNormaliseEpsilon) {
        return Identity();
    }
    return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float sqrLength = Dot(q, q);
    if (sqrLength == 0.0f) {
        return Identity();
    }
    // Dividing the conjugate by the squared length also inverts quaternions that are not of unit
    // length: (0, 0, 0, 2) gives w = 2 / 4 = 0.5.
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.Normalized();
    // A quaternion stores the sine and cosine of half the angle, so a 90 degree turn uses 45
    // degrees here.
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    // The order of this product must match the decomposition in EulerAngles, or angles would not
    // survive a round trip.
    return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
           AngleAxis(zDegrees, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const {
    // Rows of the rotation matrix that the decomposition of R = Ry · Rx · Rz needs.
    float m02 = 2.0f * (x * z + w * y);
    float m22 = 1.0f - 2.0f * (x * x + y * y);
    float m10 = 2.0f * (x * y + w * z);
    float m11 = 1.0f - 2.0f * (x * x + z * z);
    float m12 = 2.0f * (y * z - w * x);
    // m12 is minus the sine of the pitch. Rounding can carry it just past 1, where asin would
    // return NaN.
    float sinPitch = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    // Within about 0.26 degrees of straight up or down, the cosine of the pitch nearly vanishes
    // from all four atan2 arguments below, leaving mostly noise.
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        float m00 = 1.0f - 2.0f * (y * y + z * z);
        float m20 = 2.0f * (x * z - w * y);
        // With the roll taken as 0, the matrix's first column is (cos yaw, 0, -sin yaw), which
        // gives the yaw directly.
        yaw = std::atan2(-m20, m00);
    }
    return {WrapDegrees(pitch * Mathf::Rad2Deg), WrapDegrees(yaw * Mathf::Rad2Deg), WrapDegrees(roll * Mathf::Rad2Deg)};
}

// Takes the three vectors as the columns of a rotation matrix; they must be of unit length and at
// right angles to each other.
Quaternion Quaternion::FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by a component known to be well away from zero. For a half turn about z
    // the trace is -1, so this branch would divide by zero; the last one gets s = 4 and z = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) {
        return Identity();
    }
    // The cross product gives a right vector orthogonal to both, so `up` only has to lean the
    // wanted way, not be orthogonal to `forward`.
    Vector3 right = Vector3::Cross(up, f).Normalized();
    if (right == Vector3::Zero()) {
        // Up is parallel to forward: there is no preferred roll, so take the shortest arc from +z.
        return FromToRotation(Vector3::Forward(), f);
    }
    Vector3 orthogonalUp = Vector3::Cross(f, right);
    return FromBasis(right, orthogonalUp, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) {
        return Identity();
    }
    // Worked in double: near a half turn the arc follows from 1 + cos, which single precision
    // leaves off by up to 1e-4 for vectors 0.06° from opposite (a track's first up after a left
    // bend is such a vector).
    double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    // The single-precision normalising above leaves small length errors, so the lengths are
    // divided out again in double.
    double aLength = std::sqrt(ax * ax + ay * ay + az * az);
    double bLength = std::sqrt(bx * bx + by * by + bz * bz);
    ax /= aLength, ay /= aLength, az /= aLength;
    bx /= bLength, by /= bLength, bz /= bLength;
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    // The cross product has length sin and w is 1 + cos, which after normalising are the sine and
    // cosine of the half angle. For a quarter turn both are 1, giving 0.7071 each.
    double w = 1.0 + (ax * bx + ay * by + az * bz);
    if (w < 1e-12) {
        // Opposite: every half turn about an axis orthogonal to `from` is a shortest arc.
        Vector3 axis = Vector3::Cross(a, Vector3::Up());
        // When `from` itself points along the up axis, that cross product vanishes, so the right
        // axis is used instead.
        if (axis.SqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(a, Vector3::Right());
        }
        axis = axis.Normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    double length = std::sqrt(cx * cx + cy * cy + cz * cz + w * w);
    return {static_cast<float>(cx / length), static_cast<float>(cy / length), static_cast<float>(cz / length),
            static_cast<float>(w / length)};
}

// Blends the components without flipping signs, so when the dot product is negative it goes the
// longer way round, unlike Slerp.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    float s = 1.0f - t;
    return Quaternion{a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t}.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    Quaternion end = b;
    float cosine = Dot(a, b);
    // q and -q are the same rotation; negating the end makes the blend follow the shorter arc.
    if (cosine < 0.0f) {
        cosine = -cosine;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    // For nearly equal rotations the sine below approaches zero, and a cosine rounded above 1
    // would make acos return NaN, so a normalised linear blend stands in.
    if (cosine > 0.9995f) {
        float s = 1.0f - t;
        return Quaternion{a.x * s + end.x * t, a.y * s + end.y * t, a.z * s + end.z * t, a.w * s + end.w * t}
            .Normalized();
    }
    float angle = std::acos(cosine);
    float sinAngle = std::sin(angle);
    // The weights run from 1 and 0 at t = 0 to 0 and 1 at t = 1, turning at constant speed.
    float wa = std::sin((1.0f - t) * angle) / sinAngle;
    float wb = std::sin(t * angle) / sinAngle;
    return Quaternion{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb}
        .Normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value makes q and -q count as equal, so the result stays between 0 and 180
    // degrees.
    float cosine = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    // Differences under about 0.16 degrees are reported as exactly 0, which RotateTowards relies
    // on to finish.
    return cosine > 1.0f - 1e-6f ? 0.0f : std::acos(cosine) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    // With 90 degrees to go and a limit of 30, t is 1/3; a limit beyond the remaining angle stops
    // at `to`.
    return Slerp(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

} // namespace engine
