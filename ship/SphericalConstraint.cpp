/*
 * Holds a rigid body near a sphere around the world origin. Each physics step it turns the body so
 * that its up points away from the origin, then changes its velocity along that up in proportion
 * to its distance from radius r.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/Rigidbody.h>
#include <ship/SphericalConstraint.h>

namespace ship {

using engine::Quaternion;
using engine::Vector3;

void SphericalConstraint::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void SphericalConstraint::FixedUpdate() {
    if (_rigidbody == nullptr) {
        return;
    }
    const Vector3 p = _rigidbody->Position();
    // LookRotation points z along p, outwards. The quarter turn about x, applied first, carries up
    // onto z, so the body's up ends along p. The old rotation plays no part, so any heading the
    // body had is replaced.
    const Quaternion rotation = Quaternion::LookRotation(p) * Quaternion::AngleAxis(90.0f, Vector3::Right());
    _rigidbody->MoveRotation(rotation);
    const Vector3 up = rotation * Vector3::Up();
    // With r = 100 and the body at 110, the change is -0.1 * 10 = -1 along up, towards the centre;
    // at 95 it is +0.5, outwards. VelocityChange ignores mass, so heavy and light bodies respond
    // alike.
    _rigidbody->AddForce(up * (-kPull * (p.Magnitude() - r)), engine::Rigidbody::ForceMode::VelocityChange);
}

void SphericalConstraint::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<SphericalConstraint>("SphericalConstraint")
        .Field("r", &SphericalConstraint::r);
}

} // namespace ship
