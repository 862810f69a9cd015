#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/math/Vector3.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Rigidbody;
}

namespace ship {

// Ties a ship's rigid body to the track graph. Every physics step it projects the ship onto the piece it
// follows, moves on into a child piece past the end, and holds the ship on the surface: the hover spring
// at ride height 1, the barrier pushes at the edges, the turn of the ship's up towards the surface
// normal and the removal of sideways drift. Crossing an edge without a barrier, or running off a piece
// with nowhere to go, is reported through the leave callback; the race state then switches this
// component off until the ship lands again.
class CurveFollowController : public engine::Component {
public:
    using LeaveTrackCallback = std::function<void(curves::CurveDefinition& landingCurveDefinition)>;
    using StartNewLapCallback = std::function<void()>;

    // Ride height above the surface, in world units.
    static constexpr float kRideHeight = 1.0f;
    // Spring stiffness above and below the ride height (stiffer below, so the ship never bottoms out).
    static constexpr float kHoverSpringAbove = 800000.0f;
    static constexpr float kHoverSpringBelow = 1000000.0f;
    static constexpr float kHoverDamping = 0.4f;
    // Yaw torque per unit of reversal that swings a ship facing backwards round again.
    static constexpr float kReversalTorque = 100000.0f;
    // An overshoot past an edge without barrier beyond this leaves the track.
    static constexpr float kLeaveTrackOvershoot = 1.0f;
    // Barrier contact keeps this share of the sideways speed, and past kBarrierScrapeOvershoot the
    // ship also loses this share of its forward speed per step.
    static constexpr float kBarrierSidewaysDamping = 0.4f;
    static constexpr float kBarrierScrapeOvershoot = 0.3f;
    static constexpr float kBarrierForwardDamping = 0.95f;

    // Settings shared by every ship (designer fields).
    float kBarrierTorqueConstant = 100000.0f;
    float kBarrierForce = 1000000.0f;
    float kTrackAlignmentTorqueConstant = 1000.0f;
    // Half-width of the ship used in the edge tests.
    float _objectWidth = 0.6f;
    // The ship is on ice; set every frame by the race state.
    bool IsSliding = false;

    CurveFollowController();

    // Assigns the piece, places the ship at `startPosition` projected onto it and facing along the
    // track, and only then takes the callbacks.
    void Init(curves::CurveDefinition& initialCurveDefinition, const engine::Vector3& startPosition,
              LeaveTrackCallback onLeaveTrack, StartNewLapCallback onStartNewLap, bool shouldBendBarriers);
    void SetCurrentCurveDefinition(curves::CurveDefinition& curveDefinition);
    // Landing: drops the ship's velocity along its own up, then follows `curveDefinition` from its start.
    void SetCurveAfterTrackCollision(curves::CurveDefinition& curveDefinition);
    // Putting a ship back where it fell: as a landing, but the search resumes at stored point `cpIndex`.
    void SetCurveAfterTrackCollision(curves::CurveDefinition& curveDefinition, int cpIndex);
    // The forward-only search from the segment found last time; null when the ship has left the track.
    const curves::CurvePoint* GetClosestCurvePoint();
    // Tells the race state that the ship has left, with the piece it should land on: the first jump
    // child of the current piece, or the current piece itself when it has none (the ship is then put
    // back where it fell rather than being stranded).
    void ExitTrack();

    std::vector<curves::CollisionZone::AreaType> GetAreaTypes() const;
    // Magnitude of the body's whole velocity (a ship falling straight down reports its falling speed).
    float GetSpeedInDirectionOfTrack() const;
    float GetLayerDist() const;
    int GetGraphLayer() const;
    const curves::CurvePoint* GetCurvePointAhead(int pointsAhead) const;

    float GetLateralPosition() const { return _lateralPosition; }
    float GetHeightAboveTrack() const { return _heightAboveTrack; }
    int GetCurrentCPIndex() const { return _currentCPIndex; }
    const curves::CurvePoint* GetCurrentCurvePoint() const { return _currentCurvePoint; }
    curves::CurveDefinition* GetCurrentCurveDefinition() const { return _currentCurveDefinition; }
    bool IsInit() const { return _isInit; }
    bool IsColliding() const { return _isColliding; }
    engine::Vector3 GetLeftEdgeTangent() const { return _leftEdgeTangent; }
    engine::Vector3 GetRightEdgeTangent() const { return _rightEdgeTangent; }

    // Every live curve follower of the current scene, in the order they woke (the AI drivers look for
    // ships ahead among them).
    static const std::vector<CurveFollowController*>& All();
    // Changes whenever a follower joins or leaves All().
    static std::uint64_t RegistryVersion();

    void Awake() override;
    void OnDestroy() override;
    // Does nothing before Init, and not while disabled.
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

    static void RegisterType();

private:
    void ComputeEdgeGradients(const curves::CurvePoint& cp1, const curves::CurvePoint& cp2);
    // Returns the local velocity after the barrier's damping.
    engine::Vector3 ApplyBarrierResponse(const curves::CurvePoint& cp, float overshoot,
                                         const engine::Vector3& direction, const engine::Vector3& edgeTangent,
                                         bool isLeft, engine::Vector3 velocity);
    void AlignWithTrack(const curves::CurvePoint& cp, float lateralPositionFromLeftEdge);

    float _lateralPosition = 0.0f;
    float _heightAboveTrack = 0.0f;
    engine::Rigidbody* _rigidbody = nullptr;
    curves::CurveDefinition* _currentCurveDefinition = nullptr;
    const curves::CurvePoint* _currentCurvePoint = nullptr;
    // The interpolated point of the last search, rewritten in place every step so that following the
    // track allocates nothing.
    curves::CurvePoint _projectedPoint;
    int _currentCPIndex = 0;
    engine::Vector3 _leftEdgeTangent;
    engine::Vector3 _rightEdgeTangent;
    bool _isInit = false;
    bool _shouldInfluenceBarriers = false;
    LeaveTrackCallback _onLeaveTrack;
    StartNewLapCallback _onStartNewLap;
    bool _isColliding = false;
};

} // namespace ship
