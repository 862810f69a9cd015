#pragma once

namespace engine {
class Collider;
}

namespace ship {
class CarController;
}

namespace race {

// The ship `collider` belongs to: the ship controller on its object or up the hierarchy, or on the
// object of the body the collider is part of; null for anything that is not a ship.
ship::CarController* FindCarController(const engine::Collider& collider);

} // namespace race
