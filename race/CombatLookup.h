#pragma once

#include <engine/core/GameObject.h>

namespace engine {
class Collider;
}

namespace ship {
class CarController;
}

namespace race {

// The first component on `object` that offers interface `T` (interfaces are not components, so the
// engine's typed lookups do not reach them).
template <typename T>
T* FindInterface(const engine::GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* found = dynamic_cast<T*>(component.get())) {
            return found;
        }
    }
    return nullptr;
}

// The ship `collider` belongs to: the ship controller on its object or up the hierarchy, or on the
// object of the body the collider is part of; null for anything that is not a ship.
ship::CarController* FindCarController(const engine::Collider& collider);

} // namespace race
