#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector3.h>
#include <engine/physics/Collision.h>
#include <engine/physics/Physics.h>
#include <engine/time/FrameLoop.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

// A segment of the colliders' outline for the debug renderer, in world space.
struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

// The rigid-body world of one run (or test). Exactly one is current at a time; Rigidbody and Collider
// components join it when they are enabled. Given a FrameLoop it steps in the FixedStep phase, after
// every component's FixedUpdate:
//   1. bodies and colliders changed since the last step are (re)built; layer changes are picked up;
//   2. Transforms moved by game code (kinematic bodies, teleports) are copied to the bodies;
//   3. queued forces, gravity and drag change the velocities (see Rigidbody);
//   4. one 0.02 s step of the solver;
//   5. dynamic bodies' poses and velocities are written back to their Transforms and Rigidbodies;
//   6. contact events are delivered: OnTriggerEnter, OnTriggerStay (every step while overlapping,
//      including the step of the enter), OnTriggerExit, OnCollisionEnter and OnCollisionExit, to every
//      awake component (enabled or not) of the collider's object and, when it differs, of its body's
//      object. Events are ordered by the colliders' instance ids, so a seeded run replays exactly.
//
// Pairs in which neither side is a dynamic (non-kinematic) body are never tested: static and kinematic
// colliders do not report contacts with each other. A collider disabled or destroyed while touching
// something leaves its pairs without an exit event.
class PhysicsWorld {
public:
    // Steps in `loop`'s FixedStep phase.
    explicit PhysicsWorld(FrameLoop& loop);
    // Steps only when Step() is called (benchmarks, tools).
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Current();

    // One fixed step of Time::kFixedDeltaTime, with the event delivery.
    void Step();

    // Nearest hit along the ray within maxDistance, among colliders whose layer is in `layerMask`.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask = Physics::kAllLayers,
                 Physics::QueryTriggers triggers = Physics::QueryTriggers::Collide);
    // Every hit, nearest first, as many as `hits` holds; returns how many were written. A buffer without
    // room reports nothing.
    int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> hits, float maxDistance,
                        std::uint32_t layerMask = Physics::kAllLayers,
                        Physics::QueryTriggers triggers = Physics::QueryTriggers::Collide);
    // A sphere swept from `origin` along `direction`. Colliders the sphere already overlaps at the
    // origin are not reported (a ship casting from its own centre does not hit itself).
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                    std::uint32_t layerMask = Physics::kAllLayers,
                    Physics::QueryTriggers triggers = Physics::QueryTriggers::Collide);
    int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction, std::span<RaycastHit> hits,
                           float maxDistance, std::uint32_t layerMask = Physics::kAllLayers,
                           Physics::QueryTriggers triggers = Physics::QueryTriggers::Collide);

    // Outlines of every collider (solid green, trigger yellow, static grey), rebuilt after each step
    // while enabled. Off by default.
    void SetDebugDrawEnabled(bool enabled);
    bool DebugDrawEnabled() const { return _debugDraw; }
    const std::vector<DebugLine>& DebugLines() const { return _debugLines; }

    // Bodies in the solver (built ones; static colliders count one each).
    int BodyCount() const;

private:
    friend class Rigidbody;
    friend class Collider;
    struct Impl;

    void Adopt();
    void AddRigidbody(Rigidbody& rigidbody);
    void RemoveRigidbody(Rigidbody& rigidbody);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void MarkChanged(Rigidbody& rigidbody);
    void MarkChanged(Collider& collider);
    void RebuildDebugLines();

    std::unique_ptr<Impl> _impl;
    FrameLoop* _loop = nullptr;
    FrameLoop::SystemId _system = 0;
    bool _debugDraw = false;
    std::vector<DebugLine> _debugLines;
    PhysicsWorld* _previous = nullptr;
};

} // namespace engine
