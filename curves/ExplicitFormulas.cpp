/*
 * Evaluates two explicit curves, a cubic Bezier and a hilly arc, as position and rotation for s
 * from 0 to 1. Init derives the control points or the centre and start pose from the public
 * fields, and the getters only read them, so Init must run again after a field changes.
 */
#include <curves/ExplicitFormulas.h>
#include <engine/core/Transform.h>
#include <engine/math/Mathf.h>

#include <cmath>

namespace curves {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void BezierCurveExplicit::Init() {
    p0 = Vector3::Zero();
    p1 = {0.0f, 0.0f, lengthOfHandles};
    // Without a marker the curve ends at its own origin; Validate reports that case.
    p3 = endPoint != nullptr ? endPoint->LocalPosition() : Vector3::Zero();
    _endRotation = endPoint != nullptr ? endPoint->LocalRotation() : Quaternion::Identity();
    // The handle lies behind the end along the marker's forward, so the curve arrives in that
    // direction. An unrotated marker at z = 300 with handles of 100 puts it at z = 200.
    p2 = p3 - lengthOfHandles * (_endRotation * Vector3::Forward());
}

Vector3 BezierCurveExplicit::GetLocalPositionAtDistance(float s) const {
    float u = 1.0f - s;
    return u * u * u * p0 + 3.0f * u * u * s * p1 + 3.0f * u * s * s * p2 + s * s * s * p3;
}

Quaternion BezierCurveExplicit::GetLocalRotationAtDistance(float s) const {
    return Quaternion::Lerp(Quaternion::Identity(), _endRotation, s);
}

std::optional<std::string> BezierCurveExplicit::Validate() const {
    if (endPoint == nullptr) {
        return "endPoint: must name a marker object";
    }
    return std::nullopt;
}

void CircleParabolicHeightExplicit::Init() {
    centreOfCurve = initialPosition + initialRightVector * radius;
    curveArm = initialPosition - centreOfCurve;
    // While the flag is down the getters return the raw pose. Otherwise a repeated Init would
    // measure the start relative to the old one.
    _isInit = false;
    _initialPosition = GetLocalPositionAtDistance(0.0f);
    _initialRotation = GetLocalRotationAtDistance(0.0f);
    _initialForward = _initialRotation * Vector3::Forward();
    _isInit = true;
}

Vector3 CircleParabolicHeightExplicit::GetLocalPositionAtDistance(float s) const {
    // A negative radius puts the centre on the other side, so the angle changes sign to keep
    // moving forward.
    float alpha = degrees * s * Mathf::Sign(radius);
    Vector3 arm = Quaternion::AngleAxis(alpha, initialUpVector) * curveArm;
    // The height is 180 at angle 0 and -20 at 90 degrees, a drop of 200 from the start.
    float height = 100.0f * std::cos(2.0f * alpha * Mathf::Deg2Rad) + 80.0f * std::cos(4.0f * alpha * Mathf::Deg2Rad);
    Vector3 position = centreOfCurve + arm + Vector3{0.0f, height, 0.0f};
    return _isInit ? position - _initialPosition : position;
}

Quaternion CircleParabolicHeightExplicit::GetLocalRotationAtDistance(float s) const {
    float alpha = degrees * s * Mathf::Sign(radius);
    Quaternion rotation =
        Quaternion::AngleAxis(alpha, Vector3::Up()) * Quaternion::AngleAxis(-90.0f, Vector3::Forward());
    return _isInit ? Quaternion::Inverse(_initialRotation) * rotation : rotation;
}

float CircleParabolicHeightExplicit::GetLength() const {
    // Counts the flat arc only, without the hills: radius 5 over 180 degrees gives about 15.7.
    return degrees * Mathf::Deg2Rad * std::fabs(radius);
}

} // namespace curves
