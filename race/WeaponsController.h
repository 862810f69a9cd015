#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/math/Quaternion.h>
#include <engine/time/Routine.h>
#include <race/PickupDefinition.h>
#include <ship/ShipInterfaces.h>

#include <deque>

namespace engine {
class Rigidbody;
}

namespace ship {
class CarController;
class CurveFollowController;
} // namespace ship

namespace race {

class Pickup;

// A ship's weapon slot: holds the pickups it collects, oldest first, and uses them — a boost at once, a
// burst of five homing projectiles, or a bomb left on the track. Sits on the ship's root object beside
// the curve follower, the rigid body and the ship's race state.
class WeaponsController : public engine::Component, public ship::IShipWeapons {
public:
    static constexpr const char* kProjectilePath = "Projectile";
    static constexpr const char* kBombPath = "Bomb";
    // A cannon pickup fires this many projectiles, one every kBurstInterval seconds of game time.
    static constexpr int kBurstCount = 5;
    static constexpr float kBurstInterval = 0.2f;
    // Added to the ship's own speed, units per second, so that a shot always outruns its ship.
    static constexpr float kProjectileSpeedBonus = 100.0f;

    // Capacity of the weapon slot (designer field).
    int maxPickups = 1;
    // The held pickups, oldest first.
    std::deque<PickupDefinition> pickups;

    // Pickups used during this race.
    int Usages() const { return _usages; }

    bool IsWeaponSlotFull() const { return static_cast<int>(pickups.size()) >= maxPickups; }
    // Nothing while the slot is full; otherwise queues the pickup and announces the slot's front.
    void SetPickup(const PickupDefinition& pickup);
    // Uses the oldest held pickup; nothing before the start signal or with an empty slot.
    void UsePickup() override;
    // The ship's model, whose rotation orients fired projectiles and dropped bombs.
    void Init(engine::GameObject* carChild);
    void SetCarChild(engine::GameObject* carChild) override { Init(carChild); }
    engine::Routine AutoFireProjectile(int count);
    void FireProjectile();
    void DropBomb();

    // The player's ship drives through a visible pickup box (every physics step while it overlaps).
    // Only the player collects, only with a free slot; a player who has never seen the weapon lesson
    // gets a cannon and the lesson instead of the box's random pickup.
    void OnPickupContact(Pickup& pickup);

    void Awake() override;

    static void RegisterType();

private:
    void FindShipComponents();
    engine::Quaternion LaunchRotation() const;

    ship::CarController* _carController = nullptr;
    ship::CurveFollowController* _curveFollowController = nullptr;
    engine::Rigidbody* _rigidbody = nullptr;
    engine::WeakRef<engine::GameObject> _carChild;
    int _usages = 0;
};

} // namespace race
