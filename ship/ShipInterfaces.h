#pragma once

#include <engine/core/GameObject.h>

#include <functional>

namespace ship {

// The faces of the race's own components that a ship talks to. The components themselves (weapons,
// sound rig, HUD) belong to the race and the HUD, which build on the ships; a ship finds them among its
// own and its children's components by these interfaces.

// The ship's weapon slot (the race's weapons controller).
class IShipWeapons {
public:
    virtual ~IShipWeapons() = default;
    // The visible model, which the weapons fire from.
    virtual void SetCarChild(engine::GameObject* carChild) = 0;
    virtual void UsePickup() = 0;
};

// The player's ship's sound rig (made from the resource "PlayerSounds").
class IShipSounds {
public:
    virtual ~IShipSounds() = default;
    virtual void SetMusicParams(float position, float losing) = 0;
    virtual void SetEngineSoundLevel(float level) = 0;
    virtual void PlayBoost() = 0;
    virtual void PlayImpactSound(float force) = 0;
};

// What the player's driver reads from the race HUD.
class IPlayerControls {
public:
    virtual ~IPlayerControls() = default;
    // Left and right buttons instead of tilt steering.
    virtual bool IsButtonMode() const = 0;
    // −1…1, ramped by the HUD while a turn button is held.
    virtual float ButtonTurnDirection() const = 0;
    virtual bool IsBrakeDown() const = 0;
    virtual bool IsBoostDown() const = 0;
    // The fire button; called once per press.
    virtual void AddWeaponFiredListener(std::function<void()> listener) = 0;
};

// The first component on `object` (or, with `inChildren`, on it or below it) that offers interface `T`.
template <typename T>
T* FindInterface(const engine::GameObject& object, bool inChildren = false) {
    if (!inChildren) {
        for (const auto& component : object.Components()) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }
    for (engine::Component* component : object.GetComponentsInChildren<engine::Component>(true)) {
        if (auto* found = dynamic_cast<T*>(component)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace ship
