/*
 * Finds the ship behind a collider, climbing from the collider's own object first and falling back
 * on its attached body, where only the body's own object is searched.
 */
#include <engine/core/GameObject.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>
#include <race/CombatLookup.h>
#include <ship/CarController.h>

namespace race {

ship::CarController* FindCarController(const engine::Collider& collider) {
    if (auto* car = collider.gameObject().GetComponentInParent<ship::CarController>()) {
        return car;
    }
    if (const engine::Rigidbody* body = collider.AttachedRigidbody()) {
        return body->GetComponent<ship::CarController>();
    }
    return nullptr;
}

} // namespace race
