#pragma once

#include <engine/math/Vector3.h>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// What a component hears about a solid contact (OnCollisionEnter / OnCollisionExit), seen from its side.
struct Collision {
    // The collider that was touched, and its body (null for a collider without one).
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    // This side's collider of the contact.
    Collider* thisCollider = nullptr;
    // Velocity of this side minus the other side at the contact point, in world units per second. On
    // enter it is taken before the solver resolves the impact, so its magnitude is the impact speed.
    Vector3 relativeVelocity;
    // One contact point and the normal there, pointing from the other collider towards this one.
    Vector3 point;
    Vector3 normal;

    GameObject& gameObject() const;
    float RelativeSpeed() const { return relativeVelocity.Magnitude(); }
};

// One result of a ray or sphere cast.
struct RaycastHit {
    Collider* collider = nullptr;
    // The point of first contact (for a sphere cast: on the surface that was hit) and the surface normal.
    Vector3 point;
    Vector3 normal;
    // How far along the cast the ray (or the sphere's centre) travelled until the hit.
    float distance = 0.0f;

    Rigidbody* rigidbody() const;
};

} // namespace engine
