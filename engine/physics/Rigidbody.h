#pragma once

#include <engine/core/Component.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector3.h>

namespace engine {

namespace detail {
struct PhysicsBody;
}

// A body moved by the physics world. Its colliders are the Collider components on its own object and
// on children whose nearest body up the hierarchy is this one; together they form one compound shape.
//
// Each 0.02 s step, in this order: the velocity changes queued by AddForce and friends since the last
// step are applied, gravity adds g·dt when UseGravity, then drag divides the velocity:
//     v ← v / (1 + drag·dt)          ω ← ω / (1 + angularDrag·dt)
// and |ω| is clamped to MaxAngularVelocity. Under a constant acceleration a the top speed is therefore
// a / drag, growing smoothly as drag falls (the ships' speed stat works by lowering drag); drag 0 means
// no slowing at all. The solver then resolves contacts and the pose is integrated and written back to
// the Transform.
//
// The centre of mass is the body's own origin; the inertia is that of its solid colliders (mass spread
// by volume) about the body's axes. Kinematic bodies are moved only by their Transform and ignore forces.
// Every setter refuses a non-finite value (or a non-positive mass) with an error line and leaves the
// body unchanged.
class Rigidbody final : public Component {
public:
    enum class ForceMode {
        Force,          // Δv = F / m · dt
        Acceleration,   // Δv = a · dt
        Impulse,        // Δv = F / m
        VelocityChange, // Δv = v
    };
    enum class CollisionDetectionMode { Discrete, Continuous };

    static constexpr float kDefaultMaxAngularVelocity = 7.0f;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    float Drag() const { return _drag; }
    // Negative drag would speed a body up every step; it is held at 0 (with a warning line).
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    // Radians per second.
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity) { _useGravity = useGravity; }
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool isKinematic);
    CollisionDetectionMode CollisionDetection() const { return _collisionDetection; }
    void SetCollisionDetection(CollisionDetectionMode mode);

    // The pose is the Transform's: setting it moves the body there before the next step.
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    // Physics moves: the body takes this pose at the start of the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // World units per second; radians per second about the world axes. Zero for kinematic bodies.
    Vector3 Velocity() const { return _velocity; }
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(const Vector3& angularVelocity);
    // Velocity of the body's material at a world point (linear plus the turn about the centre).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Forces act at the next step (see the class comment). Torques in Force and Impulse mode go through
    // the inverse inertia tensor; Acceleration and VelocityChange torques change ω directly.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // `force` in the body's own axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // `torque` about the body's own axes.
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // The force, plus the torque (point − centre of mass) × force, so that it also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

    // The engine's hooks.
    void OnEnable() override;
    void OnDisable() override;

    static void RegisterType();

private:
    friend class PhysicsWorld;

    bool RefuseNonFinite(const char* what, const Vector3& value) const;
    void MarkPropertiesChanged();

    // Designer fields.
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    float _maxAngularVelocity = kDefaultMaxAngularVelocity;
    bool _useGravity = true;
    bool _isKinematic = false;
    CollisionDetectionMode _collisionDetection = CollisionDetectionMode::Discrete;

    // Run-time state, owned here so that it survives the body's rebuilds in the world.
    Vector3 _velocity;
    Vector3 _angularVelocity;
    // Queued since the last step: a velocity change, an angular impulse still to go through the inverse
    // inertia, and an angular velocity change.
    Vector3 _pendingVelocityChange;
    Vector3 _pendingAngularImpulse;
    Vector3 _pendingAngularVelocityChange;
    bool _hasPendingPosition = false;
    bool _hasPendingRotation = false;
    Vector3 _pendingPosition;
    Quaternion _pendingRotation;

    detail::PhysicsBody* _body = nullptr;
};

} // namespace engine
