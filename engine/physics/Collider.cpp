/*
 * Connects a collider to the current physics world: enabling adds it, disabling removes it, and an
 * accepted setter change asks for its body to be rebuilt. The world, a friend class, shares _body
 * and _awaitingBody with these methods.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/physics/Collider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/PhysicsWorldImpl.h>

#include <cmath>

namespace engine {

void Collider::SetIsTrigger(bool isTrigger) {
    // Setting the same value again costs no rebuild.
    if (_isTrigger != isTrigger) {
        _isTrigger = isTrigger;
        MarkShapeChanged();
    }
}

void Collider::SetCenter(const Vector3& center) {
    if (RefuseNonFinite("centre", center)) {
        return;
    }
    _center = center;
    MarkShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Until a body is assigned, the answer comes from the hierarchy instead.
    if (_body != nullptr) {
        return _body->rigidbody;
    }
    return detail::NearestRigidbody(gameObject());
}

void Collider::MarkShapeChanged() {
    // Without a body there is nothing to rebuild; a later build reads the current values.
    if (PhysicsWorld* world = PhysicsWorld::Current(); world != nullptr && _body != nullptr) {
        world->MarkChanged(*this);
    }
}

// Returns true when the value was refused, so that setters return early and keep the old one.
bool Collider::RefuseNonFinite(const char* what, const Vector3& value) const {
    if (value.IsFinite()) {
        return false;
    }
    Log::Error("{0} on '{1}': refused a non-finite {2} ({3}, {4}, {5})", TypeName(), gameObject().name, what, value.x,
               value.y, value.z);
    return true;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->AddCollider(*this);
    }
}

void Collider::OnDisable() {
    // Cleared before the checks, because a collider disabled while still waiting has no _body.
    _awaitingBody = false;
    if (PhysicsWorld* world = PhysicsWorld::Current(); world != nullptr && _body != nullptr) {
        world->RemoveCollider(*this);
    }
}

void Collider::RegisterType() {
    ComponentRegistry::Instance()
        .Register<Collider>("Collider")
        .Field("isTrigger", &Collider::_isTrigger)
        .Field("center", &Collider::_center);
}

} // namespace engine
