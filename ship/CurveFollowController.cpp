/*
 * Keeps a ship on a chain of track pieces with forces and torques on its rigidbody. Each physics
 * step projects the ship onto the current piece, then applies hover, edge handling and alignment
 * from that one point before writing the velocity back. When the search finds no place on the
 * piece, control passes to a child piece or, without one, to the leave-track callback. The current
 * piece, index and point are shared by the step and the queries, so a piece must be set, by Init
 * or a landing, before a step does anything.
 */
#include <curves/FormulaicCurveUtils.h>
#include <curves/PieceBracket.h>
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/Rigidbody.h>
#include <mesh/BarrierMesh.h>
#include <ship/CurveFollowController.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ship {

using curves::CollisionZone;
using curves::CurveDefinition;
using curves::CurvePoint;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;

// A neutral point at the origin; GetClosestCurvePoint hands it out only after interpolating into
// it.
CurveFollowController::CurveFollowController()
    : _projectedPoint(0.0f, Vector3::Zero(), Vector3::Forward(), Vector3::Up(), 0.0f, 0.0f, 0.0f, false, false, 0.0f) {}

namespace {

// Every follower of the scene, in the order they woke; the scene owns the list and drops it with its ships.
struct Followers {
    std::vector<CurveFollowController*> all;
    // Goes up on each arrival and removal, so a caller that kept the old number can tell that its
    // view of the list is stale.
    std::uint64_t version = 0;
};

Followers& SceneFollowers() {
    return engine::World::Current().SceneShared<Followers>();
}

} // namespace

// This is the live list, not a copy: waking or destroying a follower while looping over it
// invalidates the iterators.
const std::vector<CurveFollowController*>& CurveFollowController::All() {
    return SceneFollowers().all;
}

std::uint64_t CurveFollowController::RegistryVersion() {
    return SceneFollowers().version;
}

void CurveFollowController::Awake() {
    _rigidbody = GetComponent<Rigidbody>();
    Followers& followers = SceneFollowers();
    followers.all.push_back(this);
    ++followers.version;
}

void CurveFollowController::OnDestroy() {
    Followers& followers = SceneFollowers();
    std::erase(followers.all, this);
    ++followers.version;
}

void CurveFollowController::Init(CurveDefinition& initialCurveDefinition, const Vector3& startPosition,
                                 LeaveTrackCallback onLeaveTrack, StartNewLapCallback onStartNewLap,
                                 bool shouldBendBarriers) {
    // Covers an Init that runs before Awake has fetched the body.
    if (_rigidbody == nullptr) {
        _rigidbody = GetComponent<Rigidbody>();
    }
    // The piece and the position must both be set before the search below, which reads them. If
    // that search finds nothing, the rotation stays as it was.
    SetCurrentCurveDefinition(initialCurveDefinition);
    _shouldInfluenceBarriers = shouldBendBarriers;
    transform().SetPosition(startPosition);
    if (const CurvePoint* point = GetClosestCurvePoint()) {
        _currentCurvePoint = point;
        transform().SetRotation(Quaternion::LookRotation(point->tangent, point->up));
    }
    // Taken only now: the first search must not report a lap or a departure.
    _onLeaveTrack = std::move(onLeaveTrack);
    _onStartNewLap = std::move(onStartNewLap);
}

// Restarts the search at the piece's first point. An empty piece leaves no current point but still
// counts as initialised.
void CurveFollowController::SetCurrentCurveDefinition(CurveDefinition& curveDefinition) {
    _currentCurveDefinition = &curveDefinition;
    _currentCPIndex = 0;
    _currentCurvePoint = curveDefinition.curvePoints.empty() ? nullptr : curveDefinition.curvePoints.front().get();
    _isInit = true;
}

// Landing removes the velocity along the ship's own up axis and keeps the rest: (2, -9, 30) in
// ship axes becomes (2, 0, 30), so the fall is not carried into the hover spring.
void CurveFollowController::SetCurveAfterTrackCollision(CurveDefinition& curveDefinition) {
    if (_rigidbody != nullptr) {
        const Quaternion rotation = _rigidbody->Rotation();
        Vector3 local = rotation.Conjugate() * _rigidbody->Velocity();
        local.y = 0.0f;
        _rigidbody->SetVelocity(rotation * local);
    }
    SetCurrentCurveDefinition(curveDefinition);
}

// The index has to be written after the other overload, which resets it to 0. It is clamped to the
// piece: 12 on a piece of 10 points becomes 9.
void CurveFollowController::SetCurveAfterTrackCollision(CurveDefinition& curveDefinition, int cpIndex) {
    SetCurveAfterTrackCollision(curveDefinition);
    const int count = static_cast<int>(curveDefinition.curvePoints.size());
    if (count > 0) {
        _currentCPIndex = engine::Mathf::Clamp(cpIndex, 0, count - 1);
        _currentCurvePoint = curveDefinition.curvePoints[static_cast<std::size_t>(_currentCPIndex)].get();
    }
}

// Can change the current piece, count a lap or report a departure, so it is more than a lookup.
// The result points to a member that the next search overwrites, or to a stored point of the child
// just entered.
const CurvePoint* CurveFollowController::GetClosestCurvePoint() {
    if (_currentCurveDefinition == nullptr) {
        return nullptr;
    }
    const Vector3 position = transform().Position();
    const curves::CurvePointList& points = _currentCurveDefinition->curvePoints;
    if (const std::optional<curves::PieceBracket> bracket =
            curves::FindForwardBracket(points, _currentCPIndex, position)) {
        _currentCPIndex = bracket->index;
        const curves::CurvePointPtr& previous = points[static_cast<std::size_t>(bracket->index)];
        // Relies on the bracket's index never being the last point, since it reads the one after
        // it.
        const curves::CurvePointPtr& next = points[static_cast<std::size_t>(bracket->index + 1)];
        ComputeEdgeGradients(*previous, *next);
        curves::FormulaicCurveUtils::InterpolateBetweenTwoPoints(previous, next, bracket->fraction, _projectedPoint);
        return &_projectedPoint;
    }

    if (_currentCurveDefinition->childCurveDefinitions.empty()) {
        ExitTrack();
        return nullptr;
    }
    CurveDefinition* child = _currentCurveDefinition->ChildAt(position);
    SetCurrentCurveDefinition(*child);
    // Entering a start piece along the track completes a lap here; a landing from a jump does not
    // pass this way, and its lap is counted by CarController.
    if (child->isStartSegment && _onStartNewLap) {
        _onStartNewLap();
    }
    return _currentCurvePoint;
}

// Up cross tangent gives the right-hand side: (0,1,0) x (0,0,1) = (1,0,0). The edges get their own
// directions because widths vary: a left width going from 5 to 4 over 10 units of straight track
// gives an edge along (1,0,10), not along the centre line.
void CurveFollowController::ComputeEdgeGradients(const CurvePoint& cp1, const CurvePoint& cp2) {
    const Vector3 right1 = Vector3::Cross(cp1.up, cp1.tangent);
    const Vector3 right2 = Vector3::Cross(cp2.up, cp2.tangent);
    const Vector3 left1 = cp1.position - right1 * cp1.leftWidth;
    const Vector3 left2 = cp2.position - right2 * cp2.leftWidth;
    const Vector3 rightEdge1 = cp1.position + right1 * cp1.rightWidth;
    const Vector3 rightEdge2 = cp2.position + right2 * cp2.rightWidth;
    _leftEdgeTangent = (left2 - left1).Normalized();
    _rightEdgeTangent = (rightEdge2 - rightEdge1).Normalized();
}

// A jump child is the landing piece if there is one; otherwise the piece reports itself, which
// CarController takes as a fall to be put back where it happened.
void CurveFollowController::ExitTrack() {
    if (!_onLeaveTrack || _currentCurveDefinition == nullptr) {
        return;
    }
    const auto& jumps = _currentCurveDefinition->jumpChildrenDefinitions;
    if (jumps.has_value() && !jumps->empty() && jumps->front() != nullptr) {
        _onLeaveTrack(*jumps->front());
    } else {
        _onLeaveTrack(*_currentCurveDefinition);
    }
}

void CurveFollowController::FixedUpdate() {
    if (!_isInit || _rigidbody == nullptr) {
        return;
    }
    const Quaternion rotation = _rigidbody->Rotation();
    const Quaternion inverse = rotation.Conjugate();
    // Velocity in ship axes: x sideways, y up, z forward. The steps below edit this copy.
    Vector3 v = inverse * _rigidbody->Velocity();

    // A failed search (the ship ran off the end of its piece, as at a jump) leaves no point under the
    // ship, so no boost or ice zone rides along with it through the flight.
    _currentCurvePoint = GetClosestCurvePoint();
    // Returning before the velocity is written leaves a departing ship its full speed, sideways
    // part included.
    if (_currentCurvePoint == nullptr) {
        return;
    }
    const CurvePoint& cp = *_currentCurvePoint;
    const Vector3 shipForward = rotation * Vector3::Forward();
    const Vector3 shipRight = rotation * Vector3::Right();
    const Vector3 shipUp = rotation * Vector3::Up();

    // A ship facing against the track is swung round towards the side the track runs to.
    const float facing = Vector3::Dot(cp.tangent, shipForward);
    // The torque grows as the ship faces further backwards. Exactly reversed, the sideways dot
    // product is 0 and counts as right, so the ship still gets turned.
    if (facing < 0.0f) {
        const float side = Vector3::Dot(cp.tangent, shipRight) >= 0.0f ? 1.0f : -1.0f;
        _rigidbody->AddTorque(shipUp * (side * kReversalTorque * std::fabs(facing)));
    }

    const Vector3 offset = _rigidbody->Position() - cp.position;
    // Positive to the right of the centre line, negative to the left.
    _lateralPosition = Vector3::Dot(offset, -cp.left);
    _heightAboveTrack = Vector3::Dot(offset, cp.up);

    const float height = _heightAboveTrack - kRideHeight;
    const float spring = height >= 0.0f ? kHoverSpringAbove : kHoverSpringBelow;
    // Spring plus damper around the ride height. Scaling the damping by the root of stiffness
    // times mass keeps its ratio the same for either spring and any mass.
    const float hover = -kHoverDamping * std::sqrt(spring * _rigidbody->Mass()) * v.y - spring * height;
    _rigidbody->AddForce(cp.up * hover);

    const float lateral = _lateralPosition;
    const Vector3 trackRight = -cp.left;
    // _objectWidth is the reach from the ship's centre to its side. With 1, a left width of 5 and
    // a lateral position of -4.5, the overshoot is 1 - 5 + 4.5 = 0.5.
    const float leftOvershoot = _objectWidth - cp.leftWidth - lateral;
    if (leftOvershoot > 0.0f) {
        if (cp.hasLeftBarriers) {
            v = ApplyBarrierResponse(cp, leftOvershoot, trackRight, _leftEdgeTangent, true, v);
        } else if (leftOvershoot > kLeaveTrackOvershoot) {
            // The callback may disable this component, but the current step still runs to its end.
            ExitTrack();
        }
    } else {
        const float rightOvershoot = _objectWidth + lateral - cp.rightWidth;
        if (rightOvershoot > 0.0f) {
            if (cp.hasRightBarriers) {
                v = ApplyBarrierResponse(cp, rightOvershoot, -trackRight, _rightEdgeTangent, false, v);
            } else if (rightOvershoot > kLeaveTrackOvershoot) {
                ExitTrack();
            }
        }
    }

    // Shifts the origin from the centre line to the left edge: -4.5 with a left width of 5 becomes
    // 0.5.
    AlignWithTrack(cp, lateral + cp.leftWidth);

    // Cancelling sideways speed makes the ship go where it points. Contact and ice keep it, so a
    // bump can push the ship aside and ice lets it drift.
    if (!_isColliding && !IsSliding) {
        v.x = 0.0f;
    }
    _rigidbody->SetVelocity(rotation * v);
}

Vector3 CurveFollowController::ApplyBarrierResponse(const CurvePoint& cp, float overshoot, const Vector3& direction,
                                                    const Vector3& edgeTangent, bool isLeft, Vector3 velocity) {
    // Only followers initialised to bend barriers move the mesh; the cast skips pieces whose
    // barrier is absent or of another type.
    if (_shouldInfluenceBarriers && _currentCurveDefinition != nullptr) {
        if (auto* barrier = dynamic_cast<mesh::BarrierMesh*>(_currentCurveDefinition->barrierMesh)) {
            barrier->SetBarrierOffset(overshoot, cp.dist, isLeft);
        }
    }
    const Quaternion rotation = _rigidbody->Rotation();
    _rigidbody->AddForce(direction * (overshoot * kBarrierForce));
    // Zero when the ship runs parallel to the edge and 0.5 at 30 degrees off it; the sign tells
    // which way the nose points, so one formula serves both sides.
    const float turn = Vector3::Dot(rotation * Vector3::Right(), edgeTangent);
    _rigidbody->AddTorque((rotation * Vector3::Up()) * (kBarrierTorqueConstant * turn));
    velocity.x *= kBarrierSidewaysDamping;
    if (overshoot > kBarrierScrapeOvershoot) {
        velocity.z *= kBarrierForwardDamping;
    }
    return velocity;
}

void CurveFollowController::AlignWithTrack(const CurvePoint& cp, float lateralPositionFromLeftEdge) {
    const Vector3 target = cp.GetAdjustedUpVector(lateralPositionFromLeftEdge);
    const Vector3 up = _rigidbody->Rotation() * Vector3::Up();
    const float angle = Vector3::Angle(target, up);
    const Vector3 axis = Vector3::Cross(up, target).Normalized();
    // Degrees of misalignment against radians per second of turn, combined as they are: the turn rate
    // acts as the damping of the alignment.
    const float spin = _rigidbody->AngularVelocity().Magnitude();
    // With 10 degrees of error and a spin of 4 the factor is 6; at a spin of 12 it is -2 and the
    // torque reverses. The spin counts rotation about all axes.
    _rigidbody->AddTorque(axis * (kTrackAlignmentTorqueConstant * (angle - spin)));
}

// Uses the lateral position of the last completed measurement. Overlapping zones are all listed,
// so a type can appear twice.
std::vector<CollisionZone::AreaType> CurveFollowController::GetAreaTypes() const {
    std::vector<CollisionZone::AreaType> types;
    if (_currentCurvePoint == nullptr) {
        return types;
    }
    for (const CollisionZone& zone : _currentCurvePoint->collisionZones()) {
        if (zone.Covers(_lateralPosition)) {
            types.push_back(zone.areaType);
        }
    }
    return types;
}

// The length of the whole velocity, so it is never negative and includes sideways and vertical
// motion.
float CurveFollowController::GetSpeedInDirectionOfTrack() const {
    return _rigidbody != nullptr ? _rigidbody->Velocity().Magnitude() : 0.0f;
}

// CarController disables the follower during a flight; progress then reads as the end of the piece
// it left.
float CurveFollowController::GetLayerDist() const {
    if (enabled()) {
        return _currentCurvePoint != nullptr ? _currentCurvePoint->cumDist : 0.0f;
    }
    if (_currentCurveDefinition == nullptr || _currentCurveDefinition->curvePoints.empty()) {
        return 0.0f;
    }
    return _currentCurveDefinition->curvePoints.back()->cumDist;
}

int CurveFollowController::GetGraphLayer() const {
    return _currentCurveDefinition != nullptr ? _currentCurveDefinition->graphLayer : 0;
}

const CurvePoint* CurveFollowController::GetCurvePointAhead(int pointsAhead) const {
    if (_currentCurveDefinition == nullptr || _currentCurveDefinition->curvePoints.empty()) {
        return nullptr;
    }
    const int count = static_cast<int>(_currentCurveDefinition->curvePoints.size());
    // Looks ahead within the current piece only: index 8 plus 5 on 10 points gives 9. A negative
    // result is raised to 0.
    const int index = std::min(count - 1, _currentCPIndex + pointsAhead);
    return _currentCurveDefinition->curvePoints[static_cast<std::size_t>(std::max(index, 0))].get();
}

void CurveFollowController::OnCollisionEnter(const engine::Collision& /*collision*/) {
    _isColliding = true;
}

void CurveFollowController::OnCollisionExit(const engine::Collision& /*collision*/) {
    _isColliding = false;
}

void CurveFollowController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<CurveFollowController>("CurveFollowController")
        .Field("kBarrierTorqueConstant", &CurveFollowController::kBarrierTorqueConstant)
        .Field("kBarrierForce", &CurveFollowController::kBarrierForce)
        .Field("kTrackAlignmentTorqueConstant", &CurveFollowController::kTrackAlignmentTorqueConstant)
        .Field("_objectWidth", &CurveFollowController::_objectWidth)
        .Field("IsSliding", &CurveFollowController::IsSliding);
}

} // namespace ship
