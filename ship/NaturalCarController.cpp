/*
 * Drives a ship with physics forces along one curve piece at a time. Awake must run first to find
 * the rigidbody, then Init picks a piece and places the ship, and SetInPlay lets FixedUpdate act.
 * Each physics step on the track measures the sideways offset from the current curve point, and
 * InputForces turns it, with Avoidance, into steering torque and thrust. The current piece, point
 * and index belong together: InitCurveDef resets all three when SetNewTrack or
 * GetClosestCurvePoint changes piece. Pieces are held by plain pointer and must outlive their use
 * here.
 */
#include <curves/FormulaicCurveUtils.h>
#include <curves/PieceBracket.h>
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/Rigidbody.h>
#include <engine/resources/Resources.h>
#include <ship/NaturalCarController.h>
#include <ship/PlayerInputController.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace ship {

using curves::CurveDefinition;
using curves::CurvePoint;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

NaturalCarController::NaturalCarController()
    : _projectedPoint(0.0f, Vector3::Zero(), Vector3::Forward(), Vector3::Up(), 0.0f, 0.0f, 0.0f, false, false, 0.0f) {}

void NaturalCarController::Awake() {
    _carMode = CarMode::Track;
    _rigidbody = GetComponent<engine::Rigidbody>();
    _randomAccOffset = engine::Random::Range(0.8f, 1.1f);
    const int hull = engine::Random::Range(1, 10);
    const int colour = engine::Random::Range(1, 3);
    // Hull 3 in colour 2 gives Ship03Color02. If that model does not load, the existing CarChild
    // stays.
    const std::string path = fmt::format("Ship{0:02}Color{1:02}", hull, colour);
    if (engine::GameObject* model = engine::Resources::Load(path)) {
        if (CarChild != nullptr) {
            engine::DestroyImmediate(CarChild);
        }
        CarChild = engine::Instantiate(*model, &transform());
        CarChild->transform().SetLocalPosition(Vector3::Zero());
        CarChild->transform().SetLocalRotation(Quaternion::Identity());
    }
}

// An empty piece leaves the current point null, and callers must allow for that. The car mode is
// left alone, so a caller that lands from free flight has to set it, as SetNewTrack does.
void NaturalCarController::InitCurveDef(CurveDefinition& curveDef) {
    _currentCurveDefinition = &curveDef;
    _currentCPIndex = 0;
    _currentCurvePoint = curveDef.curvePoints.empty() ? nullptr : curveDef.curvePoints.front().get();
    _isInit = true;
}

void NaturalCarController::Init(CurveDefinition& curveDef, const Vector3& offset, bool isPlayer) {
    // This controller gives a player's ship no forces of its own: the player's input drives it.
    if (isPlayer && GetComponent<PlayerInputController>() == nullptr) {
        gameObject().AddComponent<PlayerInputController>();
    }
    InitCurveDef(curveDef);
    if (_currentCurvePoint != nullptr) {
        const CurvePoint& first = *_currentCurvePoint;
        transform().SetPositionAndRotation(first.position + offset, Quaternion::LookRotation(first.tangent, first.up));
    }
    _isPlayer = isPlayer;
    // Closes FixedUpdate again, so SetInPlay has to be called after Init, not before.
    _inPlay = false;
}

Vector3 NaturalCarController::GetStartPosition(int row, float lateralPosition) {
    if (_currentCurveDefinition == nullptr || _currentCurveDefinition->curvePoints.empty()) {
        return transform().Position();
    }
    const curves::CurvePointList& points = _currentCurveDefinition->curvePoints;
    // Row 2 gives 40: between points at 35 and 45 the fraction is 0.5, and a lateralPosition of
    // 0.5 then shifts the result 5 to the left.
    const float distance = 20.0f * static_cast<float>(row);
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i]->cumDist >= distance) {
            const float span = points[i]->cumDist - points[i - 1]->cumDist;
            // The member keeps the interpolated point alive, because the current point is only a
            // plain pointer to it. Two points with the same cumDist would make the fraction a
            // division by zero, so it falls back to 0.
            _startPoint = curves::FormulaicCurveUtils::InterpolateBetweenTwoPoints(
                points[i - 1], points[i], span > 0.0f ? (distance - points[i - 1]->cumDist) / span : 0.0f);
            _currentCPIndex = static_cast<int>(i - 1);
            _currentCurvePoint = _startPoint.get();
            return _startPoint->position + _startPoint->left * (10.0f * lateralPosition);
        }
    }
    // The piece is shorter than the distance asked for: its last point is used, and the current
    // point and index stay as they were.
    const CurvePoint& last = *points.back();
    return last.position + last.left * (10.0f * lateralPosition);
}

void NaturalCarController::SetInPlay() {
    _inPlay = true;
    if (_rigidbody != nullptr) {
        _rigidbody->SetUseGravity(true);
    }
}

void NaturalCarController::SetShipLayer(const char* layerName) {
    const int layer = engine::Layers::NameToLayer(layerName);
    if (layer < 0) {
        return;
    }
    gameObject().SetLayer(layer);
    for (engine::BoxCollider* box : gameObject().GetComponentsInChildren<engine::BoxCollider>(true)) {
        box->gameObject().SetLayer(layer);
    }
}

void NaturalCarController::SetNewTrack(CurveDefinition& curveDefinition) {
    // Reporting the same piece again must not count another lap or set the current point back to
    // the piece's first.
    if (_currentCurveDefinition != nullptr && _currentCurveDefinition->Uid == curveDefinition.Uid) {
        return;
    }
    if (_rigidbody != nullptr) {
        const Quaternion rotation = _rigidbody->Rotation();
        // The velocity is turned into the ship's own frame, loses its vertical part and is turned
        // back, which removes motion along the ship's up axis on landing. For an unrotated ship
        // (3, -8, 60) becomes (3, 0, 60).
        Vector3 local = rotation.Conjugate() * _rigidbody->Velocity();
        local.y = 0.0f;
        _rigidbody->SetVelocity(rotation * local);
    }
    InitCurveDef(curveDefinition);
    _carMode = CarMode::Track;
    if (curveDefinition.isStartSegment) {
        ++lapCount;
    }
    SetShipLayer("RaceCarTrack");
}

float NaturalCarController::GetLayerDist() const {
    return _carMode == CarMode::Free || _currentCurvePoint == nullptr ? 0.0f : _currentCurvePoint->cumDist;
}

float NaturalCarController::GetSpeedInDirectionOfTrack() const {
    if (_carMode == CarMode::Free || _currentCurvePoint == nullptr || _rigidbody == nullptr) {
        return 0.0f;
    }
    return Vector3::Dot(_rigidbody->Velocity(), _currentCurvePoint->tangent);
}

float NaturalCarController::GetSpeed() const {
    return _rigidbody != nullptr ? _rigidbody->Velocity().Magnitude() : 0.0f;
}

// Squared distances order the same as real ones, so no root is needed. On a tie the lower index
// wins; -1 means no piece or an empty one.
int NaturalCarController::GetIndexOfClosestSegmentPoint() const {
    if (_currentCurveDefinition == nullptr) {
        return -1;
    }
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    const Vector3 position = transform().Position();
    const curves::CurvePointList& points = _currentCurveDefinition->curvePoints;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float distance = (points[i]->position - position).SqrMagnitude();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// On the current piece this returns the ship's projection, held in a member that the next call
// overwrites, so copy it to keep it. Past the end of a piece with exits it moves to the chosen
// child and returns that child's first point. Without exits it switches to free flight and returns
// null, as it does when there is no piece.
const CurvePoint* NaturalCarController::GetClosestCurvePoint(bool hasJustLanded) {
    if (_currentCurveDefinition == nullptr) {
        return nullptr;
    }
    const Vector3 position = transform().Position();
    const curves::CurvePointList& points = _currentCurveDefinition->curvePoints;
    // Just after a landing the ship may be level with a far stretch of the piece (a bend doubling
    // back): a pair whose closing point is farther away than the track is wide is not where it landed.
    const auto nearLanding = [&](const CurvePoint& point, int i) {
        if (!hasJustLanded) {
            return true;
        }
        engine::Log::Info("CP index: {0}", i);
        return !((position - point.position).Magnitude() > point.leftWidth + point.rightWidth);
    };
    if (const std::optional<curves::PieceBracket> bracket =
            curves::FindForwardBracket(points, _currentCPIndex, position, nearLanding)) {
        _currentCPIndex = bracket->index;
        const curves::CurvePointPtr& previous = points[static_cast<std::size_t>(bracket->index)];
        const curves::CurvePointPtr& next = points[static_cast<std::size_t>(bracket->index + 1)];
        curves::FormulaicCurveUtils::InterpolateBetweenTwoPoints(previous, next, bracket->fraction, _projectedPoint);
        _leftEdgeTangent = _projectedPoint.leftTangent;
        _rightEdgeTangent = _projectedPoint.rightTangent;
        return &_projectedPoint;
    }
    if (_currentCurveDefinition->childCurveDefinitions.empty()) {
        _carMode = CarMode::Free;
        SetShipLayer("RaceCarFree");
        const auto& jumps = _currentCurveDefinition->jumpChildrenDefinitions;
        // While the ship is in the air, InputForces takes its track widths from this piece, or
        // from the current point if this is null.
        _landingCurveDefinition = jumps.has_value() && !jumps->empty() ? jumps->front() : nullptr;
        return nullptr;
    }
    // The exit the ship lies on (or nearest outside), as the curve follower chooses it at a fork.
    CurveDefinition* child = _currentCurveDefinition->ChildAt(position);
    InitCurveDef(*child);
    if (child->isStartSegment) {
        ++lapCount;
        // In a three-lap race this holds when the count reaches 2, and the thrust factor becomes
        // 0.9 whatever Awake drew.
        if (lapCount == _totalLaps - 1) {
            _randomAccOffset = 0.9f;
        }
    }
    return _currentCurvePoint;
}

// Casts a ray straight ahead and then one 5 degrees to either side; the first to meet a slower
// ship decides. The result steers away from it: -0.1 (left) if the other ship lies level or
// further right, 0.1 if it lies further left.
float NaturalCarController::Avoidance() const {
    const Vector3 origin = transform().Position();
    const Vector3 up = transform().Up();
    const Vector3 forward = transform().Forward();
    const float ownSpeed = GetSpeedInDirectionOfTrack();
    for (float degrees : {0.0f, kRaySpread, -kRaySpread}) {
        const Vector3 direction = Quaternion::AngleAxis(degrees, up) * forward;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(origin, direction, hit, kRayLength, engine::Physics::kAllLayers,
                                      engine::Physics::QueryTriggers::Ignore)) {
            continue;
        }
        auto* other = hit.collider->GetComponentInParent<NaturalCarController>();
        if (other != nullptr && other != this && other->GetSpeedInDirectionOfTrack() < ownSpeed) {
            return other->GetLateralPosition() >= _lateralPosition ? -0.1f : 0.1f;
        }
    }
    return 0.0f;
}

// Returning early for players is what makes SetRaceOver hand the ship to this steering: it clears
// _isPlayer.
void NaturalCarController::InputForces(const Vector3& referenceTangent, float lateralPosition) {
    if (_isPlayer || _rigidbody == nullptr) {
        return;
    }
    if (collidingCountdown > 0) {
        --collidingCountdown;
        return;
    }
    const CurvePoint* q =
        _carMode == CarMode::Free && _landingCurveDefinition != nullptr && !_landingCurveDefinition->curvePoints.empty()
            ? _landingCurveDefinition->curvePoints.front().get()
            : _currentCurvePoint;
    if (q == nullptr) {
        return;
    }
    float s = Vector3::Dot(referenceTangent, transform().Right()) + Avoidance();
    // With 8 on either side the margin is 3.2. At lateralPosition 6 roomRight is 8 - 0.6 - 6 =
    // 1.4, so s drops by 0.05 * 1.8 = 0.09, a push to the left that grows towards the edge.
    const float margin = std::min(0.2f * (q->leftWidth + q->rightWidth), 10.0f);
    const float roomLeft = q->leftWidth - carWidth + lateralPosition;
    const float roomRight = q->rightWidth - carWidth - lateralPosition;
    if (roomLeft < margin) {
        s += 0.05f * (margin - roomLeft);
    }
    if (roomRight < margin) {
        s -= 0.05f * (margin - roomRight);
    }
    // With the defaults, steeringAxis moves 15 % of the way to its target each step, which smooths
    // the turn. From 0, an s of -0.1 scales to -2, the limit; the target is 4.6 * -2 = -9.2, and
    // the axis becomes -1.38.
    steeringAxis +=
        (angleSensitivity * Mathf::Clamp(20.0f * s, -2.0f, 2.0f) - steeringAxis) * Mathf::Clamp01(SteeringSensitivity);
    if (CarChild != nullptr) {
        CarChild->transform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, -10.0f * steeringAxis));
    }
    _rigidbody->AddRelativeForce(
        Vector3{0.0f, 0.0f, kAccelerationForce * _randomAccOffset + 40.0f * engine::Random::Value()});
    _rigidbody->AddRelativeTorque(Vector3{0.0f, kTorqueConstant * 4.2f * steeringAxis, 0.0f});
}

void NaturalCarController::FixedUpdate() {
    if (!_isInit || !_inPlay || _rigidbody == nullptr) {
        return;
    }
    if (_carMode == CarMode::Free) {
        // Using the ship's own forward makes the tangent term zero, and 0 stands for the middle of
        // the track, so the ship holds its heading unless Avoidance or narrow widths steer it.
        InputForces(transform().Forward(), 0.0f);
        _rigidbody->AddForce(Vector3{0.0f, -kFreeFallForce, 0.0f});
        return;
    }
    if (_currentCurvePoint == nullptr) {
        return;
    }
    const CurvePoint& cp = *_currentCurvePoint;
    // The cross product points right, so the offset is positive to the right of the centre line.
    // It is stored before InputForces runs because Avoidance, here and in other ships, reads the
    // member.
    _lateralPosition =
        Vector3::Dot(_rigidbody->Position() - cp.position, Vector3::Cross(cp.up, cp.tangent).Normalized());
    InputForces(cp.tangent, _lateralPosition);
}

void NaturalCarController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<NaturalCarController>("NaturalCarController")
        .Field("kAccelerationForce", &NaturalCarController::kAccelerationForce)
        .Field("kTorqueConstant", &NaturalCarController::kTorqueConstant)
        .Field("lapCount", &NaturalCarController::lapCount)
        .Field("CarChild", &NaturalCarController::CarChild)
        .Field("carWidth", &NaturalCarController::carWidth)
        .Field("steeringAxis", &NaturalCarController::steeringAxis)
        .Field("SteeringSensitivity", &NaturalCarController::SteeringSensitivity)
        .Field("angleSensitivity", &NaturalCarController::angleSensitivity)
        .Field("collidingCountdown", &NaturalCarController::collidingCountdown);
}

} // namespace ship
