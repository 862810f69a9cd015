#include <engine/core/GameObject.h>
#include <engine/physics/Rigidbody.h>
#include <ship/ShipBody.h>

namespace ship {

// How the numbers were chosen. A driver's throttle is a continuous force F = 60000 × throttle ×
// skill × acceleration / 100, and the physics divides the velocity by (1 + drag · dt) every step, so a
// ship tops out where F / m = drag × v. The player (throttle 1.2, skill 1, acceleration 100) pushes
// 72000; with mass 1000 and the drag left after the speed stat (1 − 0.2 = 0.8 for a 200-speed hull)
// that is 90 units/s, and the slowest and fastest hulls land between 80 and 100 units/s (AI ships at
// skill 0.8 to 1 between 55 and 90). Boost pads double the force, so they add speed up to twice that.
// The hover spring (800000 to 1000000 per unit) then rings at about 4.5 Hz with the 0.4 damping term,
// well inside what a 0.02 s step integrates stably, and a barrier's 1000000 per unit of overshoot
// stops a ship within a fraction of a unit. The grip removes all sideways drift, so a ship goes where
// it points and its handling is its yaw rate: the steering torque (up to 4.6 × 4200 about an inertia
// near 600 from the collider box) against an angular drag of 20 turns at most 1.6 rad/s (2.4 braking),
// a 45-unit radius at 75 units/s, and the AI's heading loop (gain 5, smoothing 0.15 per step) settles
// with a damping ratio near 0.5 instead of weaving from barrier to barrier as it does below 10.
void ShipBody::AddBody(engine::GameObject& ship) {
    auto* body = ship.GetComponent<engine::Rigidbody>();
    if (body == nullptr) {
        body = ship.AddComponent<engine::Rigidbody>();
    }
    body->SetMass(kMass);
    body->SetDrag(kDrag);
    body->SetAngularDrag(kAngularDrag);
    body->SetMaxAngularVelocity(kMaxAngularVelocity);
    body->SetUseGravity(false);
    body->SetCollisionDetection(engine::Rigidbody::CollisionDetectionMode::Continuous);
}

} // namespace ship
