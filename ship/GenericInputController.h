#pragma once

#include <engine/core/Component.h>
#include <engine/tween/Tween.h>
#include <game/Ship.h>

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

namespace ship {

class CarController;
class CurveFollowController;

// The one force applier every driver ends in: steering, throttle and brake become a throttle force, a
// yaw torque and the lean of the ship model; boosts are instant kicks forward, and the model's nose
// tips down while the ship flies.
class GenericInputController : public engine::Component {
public:
    // Designer fields. The acceleration gain is cut to 0.3 of its set value when the ship is made.
    float kAccelerationForce = 200000.0f;
    float kTorqueConstant = 1000.0f;
    float steeringAxis = 0.0f;
    // Share of the gap to the steering target closed per step.
    float SteeringSensitivity = 0.15f;
    float angleSensitivity = 4.6f;

    static constexpr float kAccelerationForceScale = 0.3f;
    static constexpr float kBrakingSteeringScale = 1.5f;
    static constexpr float kYawTorqueScale = 4.2f;
    static constexpr float kPitchTorqueScale = 12.0f;
    static constexpr float kIceTorqueScale = 0.1f;
    static constexpr float kBrakingLean = 5.0f;
    static constexpr float kLeanSmoothing = 0.5f;
    static constexpr float kSteeringRoll = -10.0f;
    static constexpr float kBoostScale = 1.2f;
    static constexpr float kFlyingTilt = 20.0f;

    // The speed stat works by lowering drag: drag − speed × skill / 1000.
    void Init(engine::GameObject* carChild, const game::Ship& shipData, float aiSkill);
    // Once per physics step, by the active driver.
    void AddInputForces(float lateralAxis, float verticalAxis, float accelerationAxis, bool isBraking);
    // An instant forward kick of skill × 1.2 × the boost stat.
    void Boost();
    // The model's nose tips 20° down over 0.6 s while flying, and back over 0.1 s on landing.
    void TiltDown();
    void TiltUp();
    void FireWeapon();
    float GetSteeringAngle() const { return steeringAxis; }
    void SetForceMultiplier(float value) { _forceMultiplier = value; }
    float GetForceMultiplier() const { return _forceMultiplier; }
    float GetTilt() const { return _tilt; }
    float GetSmoothedBrakingTilt() const { return _smoothedBrakingTilt; }
    void SetCarChild(engine::GameObject* carChild) { _carChild = carChild; }
    const game::Ship& GetShipData() const { return _shipData; }
    float GetAISkill() const { return _aiSkill; }

    void Awake() override;
    void OnDestroy() override;

    static void RegisterType();

private:
    void TweenTilt(float to, float duration);

    float _smoothedBrakingTilt = 0.0f;
    engine::Rigidbody* _rigidbody = nullptr;
    CarController* _carController = nullptr;
    CurveFollowController* _curveFollowController = nullptr;
    engine::GameObject* _carChild = nullptr;
    float _forceMultiplier = 1.0f;
    game::Ship _shipData;
    // The ship record's stats, read once at Init (they do not change during a race).
    float _accelerationStat = 0.0f;
    float _boostStat = 0.0f;
    float _aiSkill = 1.0f;
    float _tilt = 0.0f;
    engine::Tween _tiltTween;
};

} // namespace ship
