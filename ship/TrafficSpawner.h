#pragma once

#include <engine/math/Vector3.h>

namespace curves {
class CurveDefinition;
class CurvePoint;
} // namespace curves

namespace ship {

class CarController;

// Who spawns the tutorial's traffic when the player's ship passes a marker: the race controller, which
// builds on the ships, installs itself here while its race runs.
class ITrafficSpawner {
public:
    virtual ~ITrafficSpawner() = default;
    // A fresh AI ship (no start box, a random racer, player −1, grid slot −1) following `piece`, the piece
    // the player is on, from one unit above `position` along `point`'s up (`point` is the player's
    // projected point); set up but not started. Null when none can be made.
    virtual CarController* SpawnTrafficCar(curves::CurveDefinition& piece, const curves::CurvePoint& point,
                                           const engine::Vector3& position) = 0;

    // The current scene's spawner (its race controller installs itself); null without one.
    static ITrafficSpawner* Current();
    // Null removes it; a scene load removes it too.
    static void SetCurrent(ITrafficSpawner* spawner);
};

} // namespace ship
