#include <engine/core/GameObject.h>
#include <engine/physics/Rigidbody.h>
#include <ship/ShipBody.h>

namespace ship {

// How the numbers were chosen. A driver's throttle is a continuous force F = 60000 × throttle ×
// skill × acceleration / 100, and the physics divides the velocity by (1 + drag · dt) every step, so a
// ship tops out where F / m = drag × v. The player (throttle 1.2, skill 1) on the base hull (Kestrel:
// acceleration 100, speed 200, so drag 1 − 0.2 = 0.8) pushes 72000 against mass 1000: 90 units/s; the
// other hulls reach 93 (Bulwark) to 114 (Eclipse) before upgrades. AI ships (throttle 1 to 1.09, the
// race node's skill 0.7 to 1.1) run at 55 to 75 units/s on the base hull and up to 115 on the fastest.
// Boost zones double the force, and so the top speed, while a ship is on them. The hover spring
// (800000 to 1000000 per unit) then rings at about 4.5 Hz with the 0.4 damping term, well inside what a
// 0.02 s step integrates stably, and a barrier's 1000000 per unit of overshoot stops a ship within a
// fraction of a unit. The grip removes all sideways drift, so a ship goes where it points and its
// handling is its yaw rate: the steering torque (up to 4.6 × 4200 about an inertia near 600 from the
// collider box) against an angular drag of 20 turns at most 1.6 rad/s (2.4 braking), a 45-unit radius
// at 75 units/s, and the AI's heading loop (gain 5, smoothing 0.15 per step) settles with a damping
// ratio near 0.5 instead of weaving from barrier to barrier as it does below 10. The same drag limits a
// fall to about 12 units/s, so jumps are long glides.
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
