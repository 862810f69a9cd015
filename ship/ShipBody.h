#pragma once

#include <engine/math/Vector3.h>

namespace engine {
class GameObject;
}

namespace ship {

// The rigid body every ship is built on, chosen so that the driver forces give the speeds the game data
// intends (see ShipBody.cpp for the reasoning).
struct ShipBody {
    static constexpr float kMass = 1000.0f;
    // Before the speed stat lowers it by speed × skill / 1000 (0.17 to 0.29 for the shipped hulls).
    static constexpr float kDrag = 1.0f;
    static constexpr float kAngularDrag = 20.0f;
    static constexpr float kMaxAngularVelocity = 7.0f;
    // The solid box that collides with other ships and lands on the track's boxes; also what the
    // inertia is taken from. Half-width 0.6, as the curve follower's edge tests assume.
    static constexpr engine::Vector3 kColliderSize{1.2f, 0.5f, 2.4f};
    // The trigger sphere for ship-against-ship repulsion and pickups.
    static constexpr float kContactRadius = 1.6f;

    // Gives `ship` (the ship's root object) its rigid body with the settings above, gravity off.
    static void AddBody(engine::GameObject& ship);
};

} // namespace ship
