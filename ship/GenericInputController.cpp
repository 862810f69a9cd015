/*
 * Smooths a driver's steering and turns it, with throttle and brake, into force and torque on the
 * rigid body and a pose for the child model. Awake finds the sibling components, Init then
 * supplies the stats and the model, and AddInputForces relies on both. The smoothed steering value
 * feeds yaw torque, lean and roll alike, so body and model turn together. The flying tilt runs
 * apart as a tween on _tilt, which the next AddInputForces call puts on the model.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/Rigidbody.h>
#include <engine/tween/Tweens.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>
#include <ship/ShipInterfaces.h>

#include <algorithm>

namespace ship {

using engine::Mathf;
using engine::Vector3;

void GenericInputController::Awake() {
    // Scales the field in place: the default 200000 becomes 60000, and a second call would scale
    // it again.
    kAccelerationForce *= kAccelerationForceScale;
    _rigidbody = GetComponent<engine::Rigidbody>();
    _carController = GetComponent<CarController>();
    _curveFollowController = GetComponent<CurveFollowController>();
}

void GenericInputController::OnDestroy() {
    // The tween's callbacks capture this component, so the tween must not outlive it.
    _tiltTween.Kill();
}

void GenericInputController::Init(engine::GameObject* carChild, const game::Ship& shipData, float aiSkill) {
    _carChild = carChild;
    _shipData = shipData;
    _aiSkill = aiSkill;
    _accelerationStat = _shipData.GetAcceleration();
    _boostStat = _shipData.GetBoost();
    if (_rigidbody != nullptr) {
        // Subtracts from the body's present drag, so a repeated Init lowers it further. A speed
        // stat of 50 at skill 0.9 takes off 0.045.
        _rigidbody->SetDrag(_rigidbody->Drag() - _shipData.GetSpeed() * _aiSkill / 1000.0f);
    }
}

void GenericInputController::AddInputForces(float lateralAxis, float verticalAxis, float accelerationAxis,
                                            bool isBraking) {
    if (_rigidbody == nullptr) {
        return;
    }
    // With the default fields, full steering aims at 4.6, or 6.9 while braking. From rest the
    // first step reaches 0.69 and the second about 1.28; the clamp keeps a step from passing the
    // target.
    const float target = (isBraking ? kBrakingSteeringScale : 1.0f) * angleSensitivity * lateralAxis;
    steeringAxis += (target - steeringAxis) * Mathf::Clamp01(SteeringSensitivity);

    // Braking only withholds the throttle; no backward force is applied here.
    if (!isBraking) {
        const float force =
            _forceMultiplier * accelerationAxis * kAccelerationForce * (_aiSkill * _accelerationStat / 100.0f);
        _rigidbody->AddRelativeForce(Vector3{0.0f, 0.0f, force});
    }

    const bool sliding = _curveFollowController != nullptr && _curveFollowController->IsSliding;
    const float torqueConstant = kTorqueConstant * (sliding ? kIceTorqueScale : 1.0f);
    const bool flying = _carController != nullptr && _carController->GetCarMode() == CarController::CarMode::Free;
    const float pitch = flying ? verticalAxis * kPitchTorqueScale * torqueConstant : 0.0f;
    const float yaw = steeringAxis * kYawTorqueScale * torqueConstant;
    _rigidbody->AddRelativeTorque(Vector3{pitch, yaw, 0.0f});

    // Half the remaining gap closes per call, so the lean fades out when braking or sliding ends
    // instead of snapping back.
    const float leanTarget = (isBraking || sliding) ? kBrakingLean * steeringAxis : 0.0f;
    _smoothedBrakingTilt += (leanTarget - _smoothedBrakingTilt) * kLeanSmoothing;

    if (_carChild != nullptr) {
        engine::Transform& model = _carChild->transform();
        model.SetLocalRotation(engine::Quaternion::Euler(_tilt, _smoothedBrakingTilt, kSteeringRoll * steeringAxis));
        // A ship sunk below ride height shows its model lifted back to it.
        const float height = _curveFollowController != nullptr ? _curveFollowController->GetHeightAboveTrack() : 1.0f;
        model.SetLocalPosition(Vector3{0.0f, std::max(0.0f, 1.0f - height), 0.0f});
    }
}

void GenericInputController::Boost() {
    if (_rigidbody == nullptr) {
        return;
    }
    const float kick = _aiSkill * kBoostScale * _boostStat;
    _rigidbody->AddRelativeForce(Vector3{0.0f, 0.0f, kick}, engine::Rigidbody::ForceMode::VelocityChange);
}

void GenericInputController::TweenTilt(float to, float duration) {
    // Without this, landing before the nose has finished tipping would leave two tweens writing
    // _tilt.
    _tiltTween.Kill();
    _tiltTween = engine::Tweens::To([this] { return _tilt; }, [this](float value) { _tilt = value; }, to, duration)
                     .SetTarget(*this);
}

void GenericInputController::TiltDown() {
    TweenTilt(kFlyingTilt, 0.6f);
}

void GenericInputController::TiltUp() {
    TweenTilt(0.0f, 0.1f);
}

void GenericInputController::FireWeapon() {
    if (auto* weapons = FindInterface<IShipWeapons>(gameObject())) {
        weapons->UsePickup();
    }
}

void GenericInputController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<GenericInputController>("GenericInputController")
        .Field("kAccelerationForce", &GenericInputController::kAccelerationForce)
        .Field("kTorqueConstant", &GenericInputController::kTorqueConstant)
        .Field("steeringAxis", &GenericInputController::steeringAxis)
        .Field("SteeringSensitivity", &GenericInputController::SteeringSensitivity)
        .Field("angleSensitivity", &GenericInputController::angleSensitivity);
}

} // namespace ship
