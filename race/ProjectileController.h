#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/core/Object.h>
#include <engine/math/Vector3.h>

namespace engine {
class MeshRenderer;
}

namespace ship {
class CarController;
}

namespace race {

// One cannon shot. It follows the track by itself: every physics step it projects itself onto the piece
// it follows (moving on into child pieces like a ship does), flies on at a constant speed, rides 1 unit
// above the surface, turns its up axis onto the surface normal and steers along the track — or, once it
// has locked on to a ship ahead, towards that ship. It knocks out the first AI ship it touches and is
// removed when it leaves the track sideways. At a dead end it loses the track for good and flies
// straight on.
class ProjectileController : public engine::Component {
public:
    // A ship closer than this (world units) and within the forward cone can be locked on to.
    static constexpr float kHomingRange = 50.0f;
    // cos 60°: the half-angle of the cone a new target must lie in.
    static constexpr float kHomingConeCosine = 0.5f;
    // A target whose direction falls below this cosine with the forward axis is let go.
    static constexpr float kReleaseCosine = 0.2f;
    // Above the track surface plane, world units.
    static constexpr float kRideHeight = 1.0f;
    // Degrees per physics step: a full step every time, never proportional.
    static constexpr float kHomingTurnStep = 2.0f;
    static constexpr float kTrackTurnStep = 0.45f;
    // How far ahead along the surface the projectile aims while it has no target, world units.
    static constexpr float kTrackLookAhead = 5.0f;

    // Tinted white while searching, red while homing (designer field).
    engine::MeshRenderer* renderer = nullptr;

    ProjectileController();

    // Starts the flight on `curveDefinition` (null: no track to follow, the shot flies straight) from
    // stored point `currentCPIndex`, at `speed` units per second; the ship with object id `parentUid`
    // is never hit nor chosen. The start position is where the shot was placed already.
    void Init(curves::CurveDefinition* curveDefinition, int currentCPIndex, const engine::Vector3& startPosition,
              float speed, engine::InstanceId parentUid);

    // Nothing moves before Init.
    void FixedUpdate() override;
    // Knocks out the ship touched (any ship but the firing one) and removes the projectile.
    void OnTriggerEnter(engine::Collider& other) override;
    // A shot that goes away for any reason lets its target go.
    void OnDestroy() override;

    ship::CarController* GetTarget() const { return _target.Get(); }
    // False once the shot has run off a dead end (or was fired without a track).
    bool IsFollowingTrack() const { return _currentCurveDefinition != nullptr; }
    curves::CurveDefinition* GetCurrentCurveDefinition() const { return _currentCurveDefinition; }
    int GetCurrentCPIndex() const { return _currentCPIndex; }
    // The projected point of the last physics step, or null when the step found none.
    const curves::CurvePoint* GetCurrentCurvePoint() const { return _currentCurvePoint; }
    float GetSpeed() const { return _speed; }
    bool IsRemoved() const { return _isRemoved; }

    static void RegisterType();

private:
    // The forward-only search of the ship's curve follower, without lap callbacks or edge tangents.
    const curves::CurvePoint* GetClosestCurvePoint(const engine::Vector3& position);
    void UpdateTarget(const engine::Vector3& position, const engine::Vector3& forward);
    void SetTint(bool homing);
    void ReleaseTarget();
    void Remove();

    curves::CurveDefinition* _currentCurveDefinition = nullptr;
    int _currentCPIndex = 0;
    const curves::CurvePoint* _currentCurvePoint = nullptr;
    // Rewritten in place every step so that following the track allocates nothing.
    curves::CurvePoint _projectedPoint;
    float _speed = 0.0f;
    bool _isInit = false;
    engine::InstanceId _parentUid = 0;
    // Lapses when the target's object goes, so a removed ship is never dereferenced.
    engine::WeakRef<ship::CarController> _target;
    // -1 untinted yet, 0 white, 1 red: the material is only written when the tint changes.
    int _tint = -1;
    bool _isRemoved = false;
};

} // namespace race
