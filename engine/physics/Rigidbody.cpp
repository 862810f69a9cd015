/*
 * Holds a body's settings, velocities and queued pushes for the physics world, which reads them at
 * its step. Position and rotation are kept in the Transform, not here, while AddForce, AddTorque
 * and the Move calls only queue work. The relative and at-position variants convert their input
 * and end in AddForce and AddTorque, so queueing happens in one place. Changes to mass, the
 * kinematic flag and the collision mode are also reported to the world; drag, angular drag and the
 * spin limit are just stored.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/time/Time.h>

#include <cmath>

namespace engine {

// Returns true when the caller must stop. The check has to come before any sum: one NaN added to a
// queued vector would stay there, since NaN plus anything is NaN.
bool Rigidbody::RefuseNonFinite(const char* what, const Vector3& value) const {
    if (value.IsFinite()) {
        return false;
    }
    Log::Error("Rigidbody on '{0}': refused a non-finite {1} ({2}, {3}, {4})", gameObject().name, what, value.x,
               value.y, value.z);
    return true;
}

void Rigidbody::MarkPropertiesChanged() {
    // The setter has already stored its value, so without a world or a body only the mark is
    // skipped.
    if (PhysicsWorld* world = PhysicsWorld::Current(); world != nullptr && _body != nullptr) {
        world->MarkChanged(*this);
    }
}

void Rigidbody::SetMass(float mass) {
    // The finite test is needed beside the comparison because NaN <= 0 is false and would pass.
    // Zero is refused too, as AddForce divides by the mass.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Error("Rigidbody on '{0}': refused mass {1}; a mass must be a positive number", gameObject().name, mass);
        return;
    }
    _mass = mass;
    MarkPropertiesChanged();
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag)) {
        Log::Error("Rigidbody on '{0}': refused a non-finite drag {1}", gameObject().name, drag);
        return;
    }
    // Runs after the finite test, so -0.5 becomes 0 but minus infinity is refused and the old drag
    // stays.
    if (drag < 0.0f) {
        Log::Warning("Rigidbody on '{0}': drag {1} is below 0; using 0", gameObject().name, drag);
        drag = 0.0f;
    }
    _drag = drag;
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (!std::isfinite(angularDrag)) {
        Log::Error("Rigidbody on '{0}': refused a non-finite angular drag {1}", gameObject().name, angularDrag);
        return;
    }
    if (angularDrag < 0.0f) {
        Log::Warning("Rigidbody on '{0}': angular drag {1} is below 0; using 0", gameObject().name, angularDrag);
        angularDrag = 0.0f;
    }
    _angularDrag = angularDrag;
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    // Zero is accepted as a limit; only negative and non-finite values are turned away.
    if (!std::isfinite(radiansPerSecond) || radiansPerSecond < 0.0f) {
        Log::Error("Rigidbody on '{0}': refused maximum angular velocity {1}", gameObject().name, radiansPerSecond);
        return;
    }
    _maxAngularVelocity = radiansPerSecond;
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    // Setting the same state again must not reach the lines below, which would mark the body for
    // nothing.
    if (_isKinematic == isKinematic) {
        return;
    }
    _isKinematic = isKinematic;
    // Clearing both here, together with the kinematic checks in the velocity setters, keeps them
    // at zero while the flag is set. A body made dynamic again therefore starts from rest.
    if (isKinematic) {
        _velocity = Vector3::Zero();
        _angularVelocity = Vector3::Zero();
    }
    MarkPropertiesChanged();
}

void Rigidbody::SetCollisionDetection(CollisionDetectionMode mode) {
    _collisionDetection = mode;
    MarkPropertiesChanged();
}

Vector3 Rigidbody::Position() const {
    return transform().Position();
}

void Rigidbody::SetPosition(const Vector3& position) {
    if (RefuseNonFinite("position", position)) {
        return;
    }
    transform().SetPosition(position);
}

Quaternion Rigidbody::Rotation() const {
    return transform().Rotation();
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    if (!rotation.IsFinite()) {
        Log::Error("Rigidbody on '{0}': refused a non-finite rotation", gameObject().name);
        return;
    }
    // Scaled to unit length, as a quaternion must be to stand for a pure rotation: one with only w
    // = 2 is stored with w = 1.
    transform().SetRotation(rotation.Normalized());
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (RefuseNonFinite("position", position)) {
        return;
    }
    // A second call before the step replaces the first, whereas forces add up. The flag is
    // separate because every finite position, the origin included, is a valid target.
    _pendingPosition = position;
    _hasPendingPosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!rotation.IsFinite()) {
        Log::Error("Rigidbody on '{0}': refused a non-finite rotation", gameObject().name);
        return;
    }
    _pendingRotation = rotation.Normalized();
    _hasPendingRotation = true;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    // The finite test comes first, so a bad value is logged even on a kinematic body; a good one
    // is ignored there silently.
    if (RefuseNonFinite("velocity", velocity) || _isKinematic) {
        return;
    }
    _velocity = velocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (RefuseNonFinite("angular velocity", angularVelocity) || _isKinematic) {
        return;
    }
    _angularVelocity = angularVelocity;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // With velocity (1, 0, 0), spin (0, 2, 0) and a point 3 units along x from the centre, the
    // cross product is (0, 0, -6) and the result (1, 0, -6).
    return _velocity + Vector3::Cross(_angularVelocity, worldPoint - Position());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (RefuseNonFinite("force", force) || _isKinematic) {
        return;
    }
    // With a 0.02 s step and mass 2, a push of 10 queues 0.1 as Force, 0.2 as Acceleration, 5 as
    // Impulse and 10 as VelocityChange. The mass is the one at the time of the call; a later
    // SetMass does not rescale what is queued.
    switch (mode) {
    case ForceMode::Force:
        _pendingVelocityChange += force * (Time::kFixedDeltaTime / _mass);
        break;
    case ForceMode::Acceleration:
        _pendingVelocityChange += force * Time::kFixedDeltaTime;
        break;
    case ForceMode::Impulse:
        _pendingVelocityChange += force / _mass;
        break;
    case ForceMode::VelocityChange:
        _pendingVelocityChange += force;
        break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Checked before turning, so that the log shows the caller's own numbers. The rotation is also
    // taken now: the queued force keeps its world direction if the body turns before the step.
    if (RefuseNonFinite("force", force)) {
        return;
    }
    AddForce(Rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (RefuseNonFinite("torque", torque) || _isKinematic) {
        return;
    }
    // Force and Impulse cannot become a spin change here, as that takes the inertia, so they go
    // into a sum of their own. A torque of 10 as Force queues an angular impulse of 0.2.
    switch (mode) {
    case ForceMode::Force:
        _pendingAngularImpulse += torque * Time::kFixedDeltaTime;
        break;
    case ForceMode::Impulse:
        _pendingAngularImpulse += torque;
        break;
    case ForceMode::Acceleration:
        _pendingAngularVelocityChange += torque * Time::kFixedDeltaTime;
        break;
    case ForceMode::VelocityChange:
        _pendingAngularVelocityChange += torque;
        break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    if (RefuseNonFinite("torque", torque)) {
        return;
    }
    AddTorque(Rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    // Both vectors are tested before anything is queued, so a bad point cannot leave the push
    // without its turn.
    if (RefuseNonFinite("force", force) || RefuseNonFinite("force position", worldPoint)) {
        return;
    }
    AddForce(force, mode);
    // A force (0, 0, 5) applied 2 units along x from the centre gives the torque (0, -10, 0);
    // applied at the centre it gives none.
    AddTorque(Vector3::Cross(worldPoint - Position(), force), mode);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->AddRigidbody(*this);
    }
}

void Rigidbody::OnDisable() {
    // Without a _body the world has nothing to take out for this component.
    if (PhysicsWorld* world = PhysicsWorld::Current(); world != nullptr && _body != nullptr) {
        world->RemoveRigidbody(*this);
    }
}

// The two mode names stand in the order of the CollisionDetectionMode enumerators; keep both lists
// in step. Velocities and queued pushes are run-time state and are not registered.
void Rigidbody::RegisterType() {
    ComponentRegistry::Instance()
        .Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("maxAngularVelocity", &Rigidbody::_maxAngularVelocity)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("collisionDetectionMode", &Rigidbody::_collisionDetection, {"Discrete", "Continuous"});
}

} // namespace engine
