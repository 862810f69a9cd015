/*
 * Spins a visible box and offers it to weapon slots that touch its trigger volume. The active flag
 * of PickupObject is the one record of availability: Update and OnTriggerStay check it, and the
 * InactivePeriod routine switches it. A contact is passed to the weapon slot, while GetPickup
 * starts the hiding and draws the reward.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>
#include <engine/time/Time.h>
#include <race/Pickup.h>
#include <race/WeaponsController.h>

namespace race {

PickupDefinition Pickup::GetPickup() {
    if (PickupObject != nullptr) {
        // A second grant while hidden restarts the wait rather than showing the box early.
        engine::StopRoutine(_inactivePeriod);
        _inactivePeriod = engine::StartRoutine(*this, InactivePeriod());
    }
    return GetRandomPickup();
}

PickupDefinition Pickup::GetRandomPickup() {
    return PickupDefinition(engine::Random::Range(0, 2) == 0 ? PickupDefinition::PickupType::Boost
                                                             : PickupDefinition::PickupType::Cannon);
}

bool Pickup::IsAvailable() const {
    return PickupObject == nullptr || PickupObject->activeSelf();
}

engine::Routine Pickup::InactivePeriod() {
    PickupObject->SetActive(false);
    co_await engine::WaitForSeconds(kInactivePeriod);
    PickupObject->SetActive(true);
}

void Pickup::Update() {
    if (PickupObject == nullptr || !PickupObject->activeSelf()) {
        return;
    }
    engine::Transform& box = PickupObject->transform();
    const engine::Quaternion spin =
        engine::Quaternion::AngleAxis(kSpinDegreesPerSecond * engine::Time::DeltaTime(), transform().Up());
    // Multiplying from the left turns the box about the pickup's up axis even when the box itself
    // is tilted. A frame of 0.02 s adds 300 * 0.02 = 6 degrees.
    box.SetRotation(spin * box.Rotation());
}

void Pickup::OnTriggerStay(engine::Collider& other) {
    // Contact is offered for as long as it lasts, so a ship still inside when the box returns gets
    // another chance.
    if (!IsAvailable()) {
        return;
    }
    WeaponsController* weapons = other.gameObject().GetComponentInParent<WeaponsController>();
    if (weapons == nullptr) {
        // A collider with no weapon slot on its own object or parents may still belong to a body
        // that has one.
        if (engine::Rigidbody* body = other.AttachedRigidbody()) {
            weapons = body->GetComponent<WeaponsController>();
        }
    }
    if (weapons != nullptr) {
        weapons->OnPickupContact(*this);
    }
}

void Pickup::RegisterType() {
    engine::ComponentRegistry::Instance().Register<Pickup>("Pickup").Field("PickupObject", &Pickup::PickupObject);
}

} // namespace race
