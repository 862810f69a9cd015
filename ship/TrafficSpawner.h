#pragma once

#include <engine/math/Vector3.h>

namespace ship {

class CarController;

// Who spawns the tutorial's traffic when the player's ship passes a marker: the race controller, which
// builds on the ships, installs itself here while its race runs.
class ITrafficSpawner {
public:
    virtual ~ITrafficSpawner() = default;
    // A fresh AI ship at `position` (no start box, a random racer, player −1, grid slot −1), set up but
    // not started; null when none can be made.
    virtual CarController* SpawnTrafficCar(const engine::Vector3& position) = 0;

    static ITrafficSpawner* Current();
    // Null removes it.
    static void SetCurrent(ITrafficSpawner* spawner);
};

} // namespace ship
