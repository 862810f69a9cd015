/*
 * Drives a computer ship, one physics step at a time. FixedUpdate picks a reference point, the
 * current one on the track or the landing point off it, and sums steering terms for direction,
 * racing line, edges, slower ships and wander into one clamped input for GenericInputController.
 * It does nothing until Init has supplied the curve follower. StartBonus runs beside it and
 * changes the throttle base they share. Positive steering and positive lateral positions both mean
 * right.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/math/Mathf.h>
#include <engine/math/Random.h>
#include <engine/physics/Rigidbody.h>
#include <ship/AICarController.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>
#include <ship/TrackNeighbours.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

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
    // StartBonus may still be waiting, and on resuming it would write to a destroyed component.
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
    // Four positions give 1 + 0.05 · 4 = 1.2 until the wait ends, then 1.0.
    _randomAccOffset = 1.0f + kStartBonusPerPosition * static_cast<float>(positionsInFrontOfPlayer);
    co_await engine::WaitForSeconds(kStartBonusSeconds);
    _randomAccOffset = 1.0f;
}

void AICarController::SetLandingCurveDefinition(curves::CurveDefinition& landingCurveDefinition,
                                                const CurvePoint* landingPoint) {
    _landingCurveDefinition = &landingCurveDefinition;
    _landingCurvePoint = landingPoint;
    // A piece without points leaves the landing point null, and FixedUpdate then steers by the
    // current curve point instead.
    if (_landingCurvePoint == nullptr && !landingCurveDefinition.curvePoints.empty()) {
        _landingCurvePoint = landingCurveDefinition.curvePoints.front().get();
    }
}

float AICarController::AvoidanceSteer(float ownLateral, float ownSpeed) {
    const Vector3 origin = transform().Position();
    const Vector3 forward = transform().Forward();
    // Adding the radii, 2.0 + 0.6 = 2.6, turns sphere against sphere into a plain line against one
    // larger sphere.
    const float reach = kAvoidanceRadius + kOtherShipRadius;
    int count = 0;
    // Only ships near along the track can be met.
    for (CurveFollowController* other :
         TrackNeighbours::Near(*_curveFollowController, kNeighbourLookBehind, kNeighbourLookAhead)) {
        const Vector3 offset = other->transform().Position() - origin;
        // A ship the sphere already touches where the sweep starts is not met by it.
        if (offset.SqrMagnitude() <= reach * reach) {
            continue;
        }
        const float along = Vector3::Dot(offset, forward);
        if (along <= 0.0f) {
            continue;
        }
        // What is left of the offset without its forward part is the ship's distance from the line
        // of flight.
        const float side = (offset - forward * along).Magnitude();
        if (side >= reach) {
            continue;
        }
        // Where along the sweep the sphere first touches it.
        const float distance = along - std::sqrt(reach * reach - side * side);
        // A ship 8 ahead and 1 aside is met at 8 − √(6.76 − 1) = 5.6. One dead ahead is met from
        // as far as 12.6.
        if (distance > kAvoidanceDistance) {
            continue;
        }
        // Keep the nearest hits, nearest first.
        int slot = std::min(count, kAvoidanceHits - 1);
        // In a full list the slot is the last place: a farther hit is dropped, a nearer one pushes
        // the last out.
        if (count == kAvoidanceHits && distance >= _hits[static_cast<std::size_t>(slot)].distance) {
            continue;
        }
        // Shifts farther hits back to make room: with 3 and 7 held, a new 5 moves the 7 and lands
        // between them.
        while (slot > 0 && _hits[static_cast<std::size_t>(slot - 1)].distance > distance) {
            _hits[static_cast<std::size_t>(slot)] = _hits[static_cast<std::size_t>(slot - 1)];
            --slot;
        }
        _hits[static_cast<std::size_t>(slot)] = {distance, other};
        // The array keeps old entries from earlier steps, so only the first count entries may be
        // read.
        count = std::min(count + 1, kAvoidanceHits);
    }
    float steer = 0.0f;
    for (int i = 0; i < count; ++i) {
        CurveFollowController* other = _hits[static_cast<std::size_t>(i)].ship;
        if (other->GetSpeedInDirectionOfTrack() < ownSpeed) {
            // A ship level with this one or to its right steers it left. The shares add up, so
            // slower ships on opposite sides cancel out.
            steer += other->GetLateralPosition() >= ownLateral ? -kAvoidanceSteer : kAvoidanceSteer;
        }
    }
    return steer;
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
            // The minus turns the point's left vector round, so that right is positive as in
            // GetLateralPosition.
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
    // The tangent is asked for by distance from the left edge: at −3 with a left width of 8, that
    // is 5.
    const Vector3 tangent = q->GetAdjustedTangent(l + q->leftWidth);
    // Zero when the ship points along the track, positive when the track bears right.
    float s = Vector3::Dot(tangent, right);

    const float c = Mathf::Clamp(q->curvature, -1.0f, 1.0f);
    // Positive curvature puts the line on the left: a left width of 15 gives −5, which is 10
    // inside that edge. Zero curvature falls to the right side, but its weight below is 0.
    const float line = c > 0.0f ? kRacingLineInset - q->leftWidth : q->rightWidth - kRacingLineInset;
    // Curvature 0.5 gives 0.2 · 1.5 = 0.3. As the curvature is clamped to 1, the line takes at
    // most 0.6 of the steering.
    const float weight = std::min(0.2f * std::min(3.0f * std::fabs(c), 4.0f), 1.0f);
    const float pull =
        Mathf::Clamp(-kRacingLinePull * (_curveFollowController->GetLateralPosition() - line), -1.0f, 1.0f);
    s = s + weight * (pull - s);

    // A track 20 wide gets a margin of 6; from about 33 on it stays at 10.
    const float margin = std::min(kEdgeMarginShare * (q->leftWidth + q->rightWidth), kEdgeMarginMax);
    const float roomLeft = l + q->leftWidth - _carWidth;
    const float roomRight = q->rightWidth - _carWidth - l;
    if (roomLeft < margin) {
        // With a margin of 6 and 2 left, this adds 0.04 to the right. Beyond the edge the room is
        // negative and the push keeps growing.
        s += kEdgeAvoidance * (margin - roomLeft);
    }
    if (roomRight < margin) {
        s -= kEdgeAvoidance * (margin - roomRight);
    }

    if (opponentAvoidance) {
        s += AvoidanceSteer(l, _curveFollowController->GetSpeedInDirectionOfTrack());
    }

    // The offset holds until the next draw, about eight steps on average, so the ship drifts
    // rather than trembles.
    if (engine::Random::Value() < kWanderChance) {
        _transientOffset = engine::Random::Range(-kWanderRange, kWanderRange);
    }
    s += _transientOffset;

    // With a gain of 5, a sum beyond ±0.2 is already full steering.
    _lastSteeringInput = Mathf::Clamp(kSteeringGain * s, -1.0f, 1.0f);
    const float throttle =
        _randomAccOffset + (_racerDefinition ? kThrottlePerSkill * static_cast<float>(_racerDefinition->Skill) : 0.0f);
    _genericInputController->AddInputForces(_lastSteeringInput, 0.0f, throttle, false);
}

void AICarController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<AICarController>("AICarController")
        .Field("_carWidth", &AICarController::_carWidth)
        .Field("opponentAvoidance", &AICarController::opponentAvoidance);
}

} // namespace ship
