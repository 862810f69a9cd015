/*
 * Flies a shot along the track's curve pieces, locks it on to a ship ahead and ends it on a hit or
 * past an edge. Init must supply the piece, speed and firing ship before FixedUpdate does
 * anything. Each step then projects the shot onto the curve, moves it, updates the target, levels
 * it and steers. Locking on sets IsTargeted on the ship, which other shots read, so each way of
 * ending a shot passes through ReleaseTarget to clear it.
 */
#include <curves/FormulaicCurveUtils.h>
#include <curves/PieceBracket.h>
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Color.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/Collider.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <engine/time/Time.h>
#include <race/CombatLookup.h>
#include <race/ICombatRace.h>
#include <race/ProjectileController.h>
#include <ship/CarController.h>

#include <cmath>
#include <limits>

namespace race {

using curves::CurveDefinition;
using curves::CurvePoint;
using engine::Quaternion;
using engine::Vector3;

// These values only fill the point: GetClosestCurvePoint overwrites them before it hands out its
// address.
ProjectileController::ProjectileController()
    : _projectedPoint(0.0f, Vector3::Zero(), Vector3::Forward(), Vector3::Up(), 0.0f, 0.0f, 0.0f, false, false, 0.0f) {}

void ProjectileController::Init(CurveDefinition* curveDefinition, int currentCPIndex, const Vector3& /*startPosition*/,
                                float speed, engine::InstanceId parentUid) {
    _currentCurveDefinition = curveDefinition;
    _currentCPIndex = currentCPIndex;
    _speed = speed;
    _parentUid = parentUid;
    _isInit = true;
}

// Searches onward from the stored index and keeps the index it finds, so progress carries over
// between steps. The result points either to _projectedPoint, which the next step overwrites, or
// to a stored point of the child piece.
const CurvePoint* ProjectileController::GetClosestCurvePoint(const Vector3& position) {
    if (_currentCurveDefinition == nullptr) {
        return nullptr;
    }
    const curves::CurvePointList& points = _currentCurveDefinition->curvePoints;
    if (const std::optional<curves::PieceBracket> bracket =
            curves::FindForwardBracket(points, _currentCPIndex, position)) {
        _currentCPIndex = bracket->index;
        // An index of 4 with fraction 0.25 gives a point a quarter of the way from point 4 to
        // point 5.
        curves::FormulaicCurveUtils::InterpolateBetweenTwoPoints(points[static_cast<std::size_t>(bracket->index)],
                                                                 points[static_cast<std::size_t>(bracket->index + 1)],
                                                                 bracket->fraction, _projectedPoint);
        return &_projectedPoint;
    }

    if (_currentCurveDefinition->childCurveDefinitions.empty()) {
        // A dead end (the take-off of a jump): the shot has lost the track for good, so the same piece
        // can never pick it up again further on.
        _currentCurveDefinition = nullptr;
        return nullptr;
    }
    // The step that enters a child uses its first point as it stands; projection onto the child
    // starts with the next step.
    _currentCurveDefinition = _currentCurveDefinition->ChildAt(position);
    _currentCPIndex = 0;
    // The empty child stays the current piece, so IsFollowingTrack remains true and the caller
    // flies straight on without dropping its target.
    if (_currentCurveDefinition->curvePoints.empty()) {
        return nullptr;
    }
    return _currentCurveDefinition->curvePoints.front().get();
}

void ProjectileController::FixedUpdate() {
    if (!_isInit || _isRemoved) {
        return;
    }
    engine::Transform& body = transform();
    const Quaternion startRotation = body.Rotation();
    const Vector3 forward = startRotation * Vector3::Forward();
    Vector3 position = body.Position();

    const CurvePoint* cp = GetClosestCurvePoint(position);
    _currentCurvePoint = cp;
    position = position + forward * (_speed * engine::Time::FixedDeltaTime());
    if (cp == nullptr) {
        if (!IsFollowingTrack()) {
            // Flying straight on for good: nothing steers it onto anybody any more.
            ReleaseTarget();
        }
        body.SetPosition(position);
        return;
    }

    UpdateTarget(position, forward);
    SetTint(GetTarget() != nullptr);

    // Lateral offset and height are taken from the moved position, before it is put at ride height.
    const Vector3 offset = position - cp->position;
    // Positive is left of the centre line. With leftWidth 10, a shot 4 units to the left is 6 from
    // the left edge, and one 4 units to the right (-4) is 14 from it.
    const float lateralFromCentre = Vector3::Dot(offset, cp->left);
    const float lateralFromLeftEdge = cp->leftWidth - lateralFromCentre;
    // Cancels the height above the surface plane and leaves the ride height: at height 3 the shot
    // drops by 3 - 1 = 2.
    position = position - cp->up * (Vector3::Dot(offset, cp->up) - kRideHeight);

    // Align: turn the up axis onto the surface normal under the shot.
    Quaternion rotation = startRotation;
    const Vector3 up = rotation * Vector3::Up();
    const Vector3 surfaceUp = cp->GetAdjustedUpVector(lateralFromLeftEdge);
    const Vector3 axis = Vector3::Cross(up, surfaceUp).Normalized();
    // Parallel axes have a cross product of no length and so give no axis to turn about; the
    // rotation then stays as it is.
    if (axis.SqrMagnitude() > 0.0f) {
        rotation = Quaternion::AngleAxis(Vector3::Angle(up, surfaceUp), axis) * rotation;
    }

    // Steer a full step towards the target, or along the surface ahead.
    Vector3 aimPoint;
    float turnStep = kTrackTurnStep;
    if (const ship::CarController* target = GetTarget()) {
        aimPoint = target->transform().Position();
        turnStep = kHomingTurnStep;
    } else {
        aimPoint = position + cp->GetAdjustedTangent(lateralFromLeftEdge) * kTrackLookAhead;
    }
    const Vector3 toAim = aimPoint - position;
    // Only the sign counts. With forward (0,0,1), up (0,1,0) and an aim offset of (1,0,5), side is
    // 1 and the turn is positive, towards the aim point.
    const float side = Vector3::Dot(rotation * Vector3::Up(), Vector3::Cross(rotation * Vector3::Forward(), toAim));
    rotation = Quaternion::AngleAxis(side >= 0.0f ? turnStep : -turnStep, cp->up) * rotation;
    body.SetPositionAndRotation(position, rotation);

    // Lateral offset is negative to the right, so with rightWidth 10 an offset of -11 gives -1,
    // which is past the right edge.
    if (lateralFromLeftEdge < 0.0f || lateralFromCentre + cp->rightWidth < 0.0f) {
        // Over an edge: the shot is lost.
        ReleaseTarget();
        Remove();
    }
}

void ProjectileController::UpdateTarget(const Vector3& position, const Vector3& forward) {
    // A held target is tested by direction alone, so it may move beyond kHomingRange and stay
    // locked. The release limit of 0.2 is about 78 degrees, wider than the 60 degrees for locking
    // on, which keeps a ship near the cone's border from being taken and dropped in turn. After a
    // release the search waits for the next step.
    if (ship::CarController* target = GetTarget()) {
        const Vector3 toTarget = (target->transform().Position() - position).Normalized();
        if (Vector3::Dot(forward, toTarget) < kReleaseCosine) {
            ReleaseTarget();
        }
        return;
    }
    const ICombatRace* race = ICombatRace::Current();
    if (race == nullptr) {
        return;
    }
    const int count = race->CombatShipCount();
    // The first ship in the race's order that passes the tests is taken, not the nearest. Skipping
    // ships already targeted keeps two shots from homing on the same one.
    for (int i = 0; i < count; ++i) {
        ship::CarController* car = race->CombatShipAt(i);
        if (car == nullptr || !car->IsAlive || car->IsTargeted || car->gameObject().GetInstanceID() == _parentUid) {
            continue;
        }
        const Vector3 toShip = car->transform().Position() - position;
        if (toShip.SqrMagnitude() >= kHomingRange * kHomingRange) {
            continue;
        }
        // A ship 30 ahead and 10 to the side gives about 0.95 and is taken; one 10 ahead and 30 to
        // the side gives about 0.32 and is not.
        if (Vector3::Dot(forward, toShip.Normalized()) > kHomingConeCosine) {
            _target = car;
            car->IsTargeted = true;
            return;
        }
    }
}

void ProjectileController::SetTint(bool homing) {
    const int tint = homing ? 1 : 0;
    if (tint == _tint || renderer == nullptr) {
        return;
    }
    _tint = tint;
    if (engine::Material* material = renderer->material()) {
        material->SetColor(homing ? engine::Color{1.0f, 0.0f, 0.0f, 1.0f} : engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
}

void ProjectileController::ReleaseTarget() {
    // Once _target is cleared, a repeated call finds no ship and cannot clear a flag that another
    // shot has set since.
    if (ship::CarController* target = GetTarget()) {
        target->IsTargeted = false;
    }
    _target = nullptr;
}

void ProjectileController::Remove() {
    // The flag makes FixedUpdate and OnTriggerEnter return at once if they still run after the
    // removal was requested.
    _isRemoved = true;
    engine::Destroy(&gameObject());
}

void ProjectileController::OnTriggerEnter(engine::Collider& other) {
    if (_isRemoved) {
        return;
    }
    ship::CarController* car = FindCarController(other);
    if (car == nullptr || car->gameObject().GetInstanceID() == _parentUid) {
        return;
    }
    // The ship touched need not be the one aimed at, so the target's flag is cleared separately
    // from the hit.
    ReleaseTarget();
    car->HitByProjectile();
    Remove();
}

void ProjectileController::OnDestroy() {
    ReleaseTarget();
}

void ProjectileController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<ProjectileController>("ProjectileController")
        .Field("renderer", &ProjectileController::renderer);
}

} // namespace race
