#pragma once

#include <engine/core/Component.h>

namespace ship {

class CarController;
class GenericInputController;
class IPlayerControls;

// The local player's driver: tilt or the HUD's turn buttons steer, the throttle is always 1.2 unless the
// brake is held, and the boost button asks for a quota boost.
class PlayerInputController : public engine::Component {
public:
    // Tilt steering: twice the device's sideways acceleration, with no dead zone.
    static constexpr float kTiltSteering = 2.0f;
    static constexpr float kThrottle = 1.2f;

    void SetRaceUI(IPlayerControls* raceUI);
    void Init(int playerNumber) { _playerNumber = playerNumber; }
    int GetPlayerNumber() const { return _playerNumber; }

    void Awake() override;
    void FixedUpdate() override;

    static void RegisterType();

private:
    GenericInputController* _genericInputController = nullptr;
    int _playerNumber = -1;
    IPlayerControls* _raceUI = nullptr;
    CarController* _carController = nullptr;
};

} // namespace ship
