#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>
#include <ship/CarController.h>
#include <ship/ShipInterfaces.h>
#include <ship/TriggerCollisionHandler.h>

namespace ship {

using engine::Vector3;

void TriggerCollisionHandler::OnEnable() {
    if (_found) {
        return;
    }
    _found = true;
    _rigidbody = GetComponentInParent<engine::Rigidbody>();
    _carController = GetComponentInParent<CarController>();
    if (_rigidbody != nullptr) {
        _weaponsController = FindInterface<IShipWeapons>(_rigidbody->gameObject());
    }
}

void TriggerCollisionHandler::OnTriggerStay(engine::Collider& other) {
    if (_rigidbody == nullptr || !other.gameObject().CompareTag(kCarTag)) {
        return;
    }
    const Vector3 d = other.transform().Position() - _rigidbody->Position();
    // Coincident ships have no direction to be pushed in.
    _rigidbody->AddForce(-kRepulsionConstant * d.Normalized());
}

void TriggerCollisionHandler::RegisterType() {
    engine::ComponentRegistry::Instance().Register<TriggerCollisionHandler>("TriggerCollisionHandler");
}

} // namespace ship
