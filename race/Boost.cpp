/*
 * Passes a boost to the ship behind a collider that enters the pad; the pad keeps no state, so
 * using it does not wear it out.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/physics/Collider.h>
#include <race/Boost.h>
#include <race/CombatLookup.h>
#include <ship/CarController.h>

namespace race {

void Boost::OnTriggerEnter(engine::Collider& other) {
    ship::CarController* car = FindCarController(other);
    if (car != nullptr) {
        car->GiveBoost();
    }
}

void Boost::RegisterType() {
    engine::ComponentRegistry::Instance().Register<Boost>("Boost");
}

} // namespace race
