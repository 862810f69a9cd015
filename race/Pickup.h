#pragma once

#include <engine/core/Component.h>
#include <engine/time/Routine.h>
#include <race/PickupDefinition.h>

namespace engine {
class GameObject;
}

namespace race {

// A pickup box on the track. The visible box spins; a ship's weapon slot that takes a pickup from it
// hides it for 1.5 s, during which it grants nothing. The trigger volume sits on this object.
class Pickup : public engine::Component {
public:
    static constexpr float kInactivePeriod = 1.5f;
    // About the pickup's own up axis.
    static constexpr float kSpinDegreesPerSecond = 300.0f;

    // The visible box (designer field, a child object).
    engine::GameObject* PickupObject = nullptr;

    // Hides the box for the inactive period and returns a random pickup.
    PickupDefinition GetPickup();
    // A boost or a cannon, each with probability one half; never a bomb.
    static PickupDefinition GetRandomPickup();
    // The box shows (it grants nothing while hidden).
    bool IsAvailable() const;

    void Update() override;
    // A ship's weapon slot inside the volume may collect (see WeaponsController::OnPickupContact).
    void OnTriggerStay(engine::Collider& other) override;

    static void RegisterType();

private:
    engine::Routine InactivePeriod();

    engine::RoutineHandle _inactivePeriod;
};

} // namespace race
