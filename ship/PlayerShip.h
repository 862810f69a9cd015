#pragma once

#include <engine/core/Component.h>

namespace engine {
class GameObject;
}

namespace ship {

class CameraController;
class CarController;
class IPlayerControls;
class IShipSounds;
class PlayerInputController;

// What only a local player's ship does, added to it when the race sets it up: the player's input drives
// it (until the finish hands it to an AI driver), the chase camera pulls back while it falls, its trails
// are hidden from the player's own view, and its sound rig plays the music, the engine, boosts and impacts.
class PlayerShip : public engine::Component {
public:
    static constexpr float kEngineSoundPerSpeed = 0.6f;
    static constexpr const char* kPlayerSoundsResource = "PlayerSounds";

    // Finds the chase camera, hides `trails`, adds the player's input (off until StartRace) and the sound rig.
    void Init(int playerNumber, engine::GameObject& trails);
    void SetRaceUI(IPlayerControls* raceUI);
    void StartRace();
    // Takes the player's input away: the finish hands the ship to an AI driver.
    void RemoveInput();
    void PlayBoost();
    void OnDoomStart();
    void OnDoomEnd();

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void RegisterType();

private:
    CarController* _car = nullptr;
    PlayerInputController* _playerInput = nullptr;
    IShipSounds* _audioController = nullptr;
    CameraController* _cameraController = nullptr;
};

} // namespace ship
