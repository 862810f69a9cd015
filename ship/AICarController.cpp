#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/math/Random.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/Rigidbody.h>
#include <ship/AICarController.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>

#include <algorithm>
#include <cmath>

namespace ship {

using curves::CurvePoint;
using engine::Mathf;
using engine::Vector3;

void AICarController::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    _carController = GetComponent<CarController>();
    _genericInputController = GetComponent<GenericInputController>();
}

void AICarController::OnDestroy() {
    engine::StopAllRoutines(*this);
}

void AICarController::Init(CurveFollowController* curveFollowController, engine::GameObject* carChild,
                           std::optional<game::RacerDefinition> racerDefinition, int positionsInFrontOfPlayer) {
    _curveFollowController = curveFollowController;
    _carChild = carChild;
    _racerDefinition = std::move(racerDefinition);
    engine::StartRoutine(*this, StartBonus(positionsInFrontOfPlayer));
}

engine::Routine AICarController::StartBonus(int positionsInFrontOfPlayer) {
    _randomAccOffset = 1.0f + kStartBonusPerPosition * static_cast<float>(positionsInFrontOfPlayer);
    co_await engine::WaitForSeconds(kStartBonusSeconds);
    _randomAccOffset = 1.0f;
}

void AICarController::SetLandingCurveDefinition(curves::CurveDefinition& landingCurveDefinition,
                                                const CurvePoint* landingPoint) {
    _landingCurveDefinition = &landingCurveDefinition;
    _landingCurvePoint = landingPoint;
    if (_landingCurvePoint == nullptr && !landingCurveDefinition.curvePoints.empty()) {
        _landingCurvePoint = landingCurveDefinition.curvePoints.front().get();
    }
}

float AICarController::AvoidanceSteer(float ownLateral, float ownSpeed) {
    const Vector3 forward = transform().Forward();
    const int count = engine::Physics::SphereCastNonAlloc(transform().Position(), kAvoidanceRadius, forward, _hits,
                                                          kAvoidanceDistance, engine::Physics::kAllLayers,
                                                          engine::Physics::QueryTriggers::Ignore);
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = _hits[static_cast<std::size_t>(i)].collider;
        if (collider == nullptr) {
            continue;
        }
        auto* other = collider->GetComponentInParent<CurveFollowController>();
        if (other == nullptr || other == _curveFollowController) {
            continue;
        }
        if (other->GetSpeedInDirectionOfTrack() < ownSpeed) {
            return other->GetLateralPosition() >= ownLateral ? -kAvoidanceSteer : kAvoidanceSteer;
        }
    }
    return 0.0f;
}

void AICarController::FixedUpdate() {
    if (_curveFollowController == nullptr || _genericInputController == nullptr || _rigidbody == nullptr) {
        return;
    }
    const bool onTrack = _carController == nullptr || _carController->GetCarMode() == CarController::CarMode::Track;
    const CurvePoint* q = nullptr;
    float l = 0.0f;
    if (onTrack) {
        q = _curveFollowController->GetCurrentCurvePoint();
        l = _curveFollowController->GetLateralPosition();
    } else {
        q = _landingCurvePoint;
        if (q != nullptr) {
            l = Vector3::Dot(_rigidbody->Position() - q->position, -q->left);
        }
    }
    if (q == nullptr) {
        // Off the track with nowhere to land told: hold the throttle straight on.
        q = _curveFollowController->GetCurrentCurvePoint();
        if (q == nullptr) {
            return;
        }
    }

    const Vector3 right = transform().Right();
    const Vector3 tangent = q->GetAdjustedTangent(l + q->leftWidth);
    float s = Vector3::Dot(tangent, right);

    const float c = Mathf::Clamp(q->curvature, -1.0f, 1.0f);
    const float line = c > 0.0f ? kRacingLineInset - q->leftWidth : q->rightWidth - kRacingLineInset;
    const float weight = std::min(0.2f * std::min(3.0f * std::fabs(c), 4.0f), 1.0f);
    const float pull =
        Mathf::Clamp(-kRacingLinePull * (_curveFollowController->GetLateralPosition() - line), -1.0f, 1.0f);
    s = s + weight * (pull - s);

    const float margin = std::min(kEdgeMarginShare * (q->leftWidth + q->rightWidth), kEdgeMarginMax);
    const float roomLeft = l + q->leftWidth - _carWidth;
    const float roomRight = q->rightWidth - _carWidth - l;
    if (roomLeft < margin) {
        s += kEdgeAvoidance * (margin - roomLeft);
    }
    if (roomRight < margin) {
        s -= kEdgeAvoidance * (margin - roomRight);
    }

    s += AvoidanceSteer(l, _curveFollowController->GetSpeedInDirectionOfTrack());

    if (engine::Random::Value() < kWanderChance) {
        _transientOffset = engine::Random::Range(-kWanderRange, kWanderRange);
    }
    s += _transientOffset;

    _lastSteeringInput = Mathf::Clamp(kSteeringGain * s, -1.0f, 1.0f);
    const float throttle =
        _randomAccOffset + (_racerDefinition ? kThrottlePerSkill * static_cast<float>(_racerDefinition->Skill) : 0.0f);
    _genericInputController->AddInputForces(_lastSteeringInput, 0.0f, throttle, false);
}

void AICarController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<AICarController>("AICarController")
        .Field("_carWidth", &AICarController::_carWidth);
}

} // namespace ship
