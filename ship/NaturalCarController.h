#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/math/Vector3.h>

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

namespace ship {

// A self-contained ship kept beside the curve-following one: it drives under gravity with its own lap
// counter, AI steering and direct input. Nothing in the race creates it; its physics step does not
// advance its closest point, so it only follows the first piece it is given.
class NaturalCarController : public engine::Component {
public:
    enum class CarMode { Track = 0, Free = 1 };

    static constexpr float kFreeFallForce = 30.0f;
    static constexpr float kRayLength = 10.0f;
    static constexpr float kRaySpread = 5.0f;

    float kAccelerationForce = 200000.0f;
    float kTorqueConstant = 1000.0f;
    int lapCount = 0;
    engine::GameObject* CarChild = nullptr;
    float carWidth = 0.6f;
    float steeringAxis = 0.0f;
    float SteeringSensitivity = 0.15f;
    float angleSensitivity = 4.6f;
    int collidingCountdown = 0;

    NaturalCarController();

    void Init(curves::CurveDefinition& curveDef, const engine::Vector3& offset, bool isPlayer);
    void InitCurveDef(curves::CurveDefinition& curveDef);
    // The point 20 × row along the current piece, moved 10 × lateralPosition along its left; the current
    // point and index become the bracketing ones.
    engine::Vector3 GetStartPosition(int row, float lateralPosition);
    void SetInPlay();
    void SetNewTrack(curves::CurveDefinition& curveDefinition);
    void SetRaceOver() { _isPlayer = false; }
    void SetTotalLaps(int totalLaps) { _totalLaps = totalLaps; }
    float GetLayerDist() const;
    // Signed: the velocity along the current point's tangent (0 in free flight).
    float GetSpeedInDirectionOfTrack() const;
    float GetSpeed() const;
    int GetIndexOfClosestSegmentPoint() const;
    const curves::CurvePoint* GetClosestCurvePoint(bool hasJustLanded);
    CarMode GetCarMode() const { return _carMode; }
    float GetLateralPosition() const { return _lateralPosition; }
    float GetRandomAccOffset() const { return _randomAccOffset; }

    void Awake() override;
    void FixedUpdate() override;

    static void RegisterType();

private:
    void InputForces(const engine::Vector3& referenceTangent, float lateralPosition);
    float Avoidance() const;
    void SetShipLayer(const char* layerName);

    int _totalLaps = 0;
    CarMode _carMode = CarMode::Track;
    curves::CurveDefinition* _landingCurveDefinition = nullptr;
    curves::CurveDefinition* _currentCurveDefinition = nullptr;
    engine::Rigidbody* _rigidbody = nullptr;
    bool _isPlayer = false;
    int _currentCPIndex = 0;
    const curves::CurvePoint* _currentCurvePoint = nullptr;
    curves::CurvePointPtr _startPoint;
    curves::CurvePoint _projectedPoint;
    bool _isInit = false;
    float _lateralPosition = 0.0f;
    engine::Vector3 _leftEdgeTangent;
    engine::Vector3 _rightEdgeTangent;
    float _randomAccOffset = 1.0f;
    bool _inPlay = false;
};

} // namespace ship
