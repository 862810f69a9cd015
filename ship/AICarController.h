#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/time/Routine.h>
#include <game/RacerDefinition.h>

#include <array>
#include <optional>

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

namespace ship {

class CarController;
class CurveFollowController;
class GenericInputController;

// The computer driver: steers along the track's direction at its sideways position, pulls toward a
// racing line on the inside of bends, keeps off the edges, swerves round slower ships just ahead, adds a
// little random wander, and holds its throttle at a start bonus plus the racer's skill. Never brakes.
class AICarController : public engine::Component {
public:
    static constexpr float kStartBonusPerPosition = 0.05f;
    static constexpr float kStartBonusSeconds = 6.0f;
    // The racing line runs this far inside the edge on the inner side of a bend.
    static constexpr float kRacingLineInset = 10.0f;
    static constexpr float kRacingLinePull = 0.01f;
    static constexpr float kEdgeMarginShare = 0.3f;
    static constexpr float kEdgeMarginMax = 10.0f;
    static constexpr float kEdgeAvoidance = 0.01f;
    static constexpr float kWanderChance = 0.12f;
    static constexpr float kWanderRange = 0.1f;
    static constexpr float kSteeringGain = 5.0f;
    static constexpr float kThrottlePerSkill = 0.01f;
    // Opponent avoidance: a sphere of radius 2 swept 10 ahead; every slower ship it meets (the nearest
    // kAvoidanceHits of them) steers this one round by 0.1. The sweep is worked out against the other
    // ships directly, each taken as a sphere of its half-width, rather than cast into the physics world,
    // where a sphere starting inside its own ship and the track's landing boxes costs a penetration
    // test each (about 75 µs a ship and step).
    static constexpr float kAvoidanceRadius = 2.0f;
    static constexpr float kAvoidanceDistance = 10.0f;
    static constexpr float kAvoidanceSteer = 0.1f;
    static constexpr float kOtherShipRadius = 0.6f;
    static constexpr int kAvoidanceHits = 4;
    // The stretch of track searched for ships the sweep may meet, well beyond its 12.6 units of reach:
    // distance along the centre line can be several times the straight distance on the inside of a
    // tight bend, the ships filed a step ago have moved on by up to 2.5 units since, and a ship knocked
    // backwards in a crowd keeps the point it had reached, so the ships it now sits behind lie up to
    // tens of units behind it along the track.
    static constexpr float kNeighbourLookAhead = 40.0f;
    static constexpr float kNeighbourLookBehind = 40.0f;

    float _carWidth = 0.6f;
    // Steering round slower ships just ahead (see kAvoidanceHits).
    bool opponentAvoidance = true;

    void Init(CurveFollowController* curveFollowController, engine::GameObject* carChild,
              std::optional<game::RacerDefinition> racerDefinition, int positionsInFrontOfPlayer);
    // The piece (and the point on it) the ship is flying towards while off the track; the point defaults
    // to the piece's first.
    void SetLandingCurveDefinition(curves::CurveDefinition& landingCurveDefinition,
                                   const curves::CurvePoint* landingPoint = nullptr);
    void SetCarChild(engine::GameObject* carChild) { _carChild = carChild; }
    float GetRandomAccOffset() const { return _randomAccOffset; }
    // The steering input of the last step (before the force applier's smoothing).
    float GetLastSteeringInput() const { return _lastSteeringInput; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void RegisterType();

private:
    engine::Routine StartBonus(int positionsInFrontOfPlayer);
    float AvoidanceSteer(float ownLateral, float ownSpeed);

    float _randomAccOffset = 0.0f;
    std::optional<game::RacerDefinition> _racerDefinition;
    curves::CurveDefinition* _landingCurveDefinition = nullptr;
    const curves::CurvePoint* _landingCurvePoint = nullptr;
    engine::Rigidbody* _rigidbody = nullptr;
    CurveFollowController* _curveFollowController = nullptr;
    CarController* _carController = nullptr;
    engine::GameObject* _carChild = nullptr;
    GenericInputController* _genericInputController = nullptr;
    struct AvoidanceHit {
        float distance = 0.0f;
        CurveFollowController* ship = nullptr;
    };
    std::array<AvoidanceHit, kAvoidanceHits> _hits{};
    float _transientOffset = 0.0f;
    float _lastSteeringInput = 0.0f;
};

} // namespace ship
