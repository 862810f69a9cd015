/*
 * Handles what a ship's contact trigger touches. While it overlaps another object tagged as a car,
 * it pushes its own ship away; when the player's ship enters a tutorial marker, it asks the
 * scene's traffic spawner for a group of ships and starts them. The spawner is a pointer kept with
 * the current scene, which the static accessors of ITrafficSpawner read and write.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/ShipInterfaces.h>
#include <ship/TrafficSpawner.h>
#include <ship/TriggerCollisionHandler.h>

namespace ship {

using engine::Vector3;

namespace {
// The scene's traffic spawner (its race controller); it goes with the scene.
struct SceneTraffic {
    // Not owned here: whoever installs a spawner must clear it with SetCurrent(nullptr) before
    // destroying it while the scene lives on.
    ITrafficSpawner* spawner = nullptr;
};
} // namespace

ITrafficSpawner* ITrafficSpawner::Current() {
    engine::World* world = engine::World::CurrentOrNull();
    return world != nullptr ? world->SceneShared<SceneTraffic>().spawner : nullptr;
}

void ITrafficSpawner::SetCurrent(ITrafficSpawner* spawner) {
    if (engine::World* world = engine::World::CurrentOrNull()) {
        world->SceneShared<SceneTraffic>().spawner = spawner;
    }
}

void TriggerCollisionHandler::OnEnable() {
    if (_found) {
        return;
    }
    // Set before the lookups and whatever they find, so they run only once: a body or car added
    // above this object later is not picked up by enabling it again.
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
    // Points from this ship to the other, so the negated force drives this one away. Normalising
    // makes the push equally strong at any distance, and only this body is moved; the other ship's
    // own handler has to push that one.
    const Vector3 d = other.transform().Position() - _rigidbody->Position();
    // Coincident ships have no direction to be pushed in.
    _rigidbody->AddForce(-kRepulsionConstant * d.Normalized());
}

void TriggerCollisionHandler::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kTutorialTriggerTag) || _carController == nullptr ||
        !_carController->IsPlayer() || _rigidbody == nullptr) {
        return;
    }
    ITrafficSpawner* spawner = ITrafficSpawner::Current();
    const CurveFollowController* follower = _carController->GetCurveFollowController();
    const curves::CurvePoint* q = follower != nullptr ? follower->GetCurrentCurvePoint() : nullptr;
    curves::CurveDefinition* piece = follower != nullptr ? follower->GetCurrentCurveDefinition() : nullptr;
    // Leaves quietly when no spawner is installed or the player has no current piece or point on
    // the track, as both are dereferenced below.
    if (spawner == nullptr || q == nullptr || piece == nullptr) {
        return;
    }
    // All five start at the same point; the physics and the repulsion spread them.
    const Vector3 position = q->position + q->left * kTrafficOffset;
    for (int i = 0; i < kTrafficShips; ++i) {
        CarController* traffic = spawner->SpawnTrafficCar(*piece, *q, position);
        if (traffic == nullptr) {
            // Gives up on the rest of the group; ships already spawned keep racing.
            return;
        }
        // The spawner returns a ship set up but not started, so it is started here. It then takes
        // the player's velocity, so that it moves along with the player instead of being left
        // behind.
        traffic->StartRace();
        if (auto* body = traffic->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity(_rigidbody->Velocity());
        }
    }
}

void TriggerCollisionHandler::RegisterType() {
    engine::ComponentRegistry::Instance().Register<TriggerCollisionHandler>("TriggerCollisionHandler");
}

} // namespace ship
