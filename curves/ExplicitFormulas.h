#pragma once

#include <curves/CurveInterfaces.h>

namespace engine {
class Transform;
}

namespace curves {

// A Bezier from the segment's origin to an end marker, turning the track frame from the identity to
// the marker's local rotation.
class BezierCurveExplicit final : public IExplicitCurve {
public:
    float lengthOfHandles = 100.0f;
    engine::Transform* endPoint = nullptr;
    engine::Vector3 p0;
    engine::Vector3 p1;
    engine::Vector3 p2;
    engine::Vector3 p3;

    void Init() override;
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    engine::Quaternion GetLocalRotationAtDistance(float s) const override;
    std::optional<std::string> Validate() const override;

private:
    engine::Quaternion _endRotation;
};

// CircleParabolicHeight with higher hills and the track frame laid on its side, moved so that it
// starts at the origin with the identity rotation.
class CircleParabolicHeightExplicit final : public IExplicitCurve {
public:
    float radius = 5.0f;
    float degrees = 180.0f;
    engine::Vector3 initialPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 initialUpVector{0.0f, 1.0f, 0.0f};
    engine::Vector3 initialRightVector{1.0f, 0.0f, 0.0f};
    float parabolicHeight = 0.001f;
    engine::Vector3 centreOfCurve;
    engine::Vector3 curveArm;

    void Init() override;
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    engine::Quaternion GetLocalRotationAtDistance(float s) const override;
    float GetLength() const;

private:
    bool _isInit = false;
    engine::Vector3 _initialPosition;
    engine::Quaternion _initialRotation;
    engine::Vector3 _initialForward;
};

} // namespace curves
