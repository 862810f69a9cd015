#pragma once

#include <engine/signals/Signal.h>

#include <optional>

namespace race {

// One pickup held in a ship's weapon slot; the HUD keys its icons on the type.
struct PickupDefinition {
    enum class PickupType { Boost = 0, Cannon = 1, Bomb = 2 };

    PickupType pickupType = PickupType::Boost;

    PickupDefinition() = default;
    explicit PickupDefinition(PickupType type) : pickupType(type) {}
};

// The player's weapon slot changed: the pickup now at its front, or none when it emptied.
class PickupChangedSignal : public engine::Signal<std::optional<PickupDefinition>> {};

} // namespace race
