#pragma once

#include <engine/core/Component.h>

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace ship {

class CarController;
class IShipWeapons;

// On the ship's contact sphere (a trigger child of the ship): ships overlapping each other are pushed
// straight apart, each by its own handler, on top of any physical collision; the player's ship passing
// a tutorial marker brings in five ships of traffic. Pickups are collected by the race's pickup boxes.
class TriggerCollisionHandler : public engine::Component {
public:
    static constexpr float kRepulsionConstant = 300000.0f;
    static constexpr const char* kCarTag = "car";
    static constexpr const char* kTutorialTriggerTag = "tutorialTrigger";
    static constexpr int kTrafficShips = 5;
    // The traffic appears this far to the left of the player's projected point.
    static constexpr float kTrafficOffset = 10.0f;

    void OnEnable() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void RegisterType();

private:
    engine::Rigidbody* _rigidbody = nullptr;
    IShipWeapons* _weaponsController = nullptr;
    CarController* _carController = nullptr;
    bool _found = false;
};

} // namespace ship
