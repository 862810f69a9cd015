/*
 * Connects the local player's ship to its input, chase camera and sound rig, and passes race
 * events on to them. Init gathers these parts; StartRace then enables the input, and RemoveInput
 * ends it. The forwarding methods check their pointer first, so a ship with no tagged camera or no
 * sound resource simply skips those effects.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/physics/Collision.h>
#include <engine/resources/Resources.h>
#include <ship/CameraController.h>
#include <ship/CarController.h>
#include <ship/PlayerInputController.h>
#include <ship/PlayerShip.h>
#include <ship/ShipInterfaces.h>

namespace ship {

void PlayerShip::Awake() {
    _car = GetComponent<CarController>();
}

void PlayerShip::Init(int playerNumber, engine::GameObject& trails) {
    if (engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera")) {
        _cameraController = camera->GetComponent<CameraController>();
    }
    trails.SetActive(false);
    _playerInput = gameObject().AddComponent<PlayerInputController>();
    _playerInput->SetEnabled(false);
    _playerInput->Init(playerNumber);
    if (engine::GameObject* sounds = engine::Resources::Load(kPlayerSoundsResource)) {
        engine::GameObject* rig = engine::Instantiate(*sounds, &transform());
        // The search covers the rig's root and its children; if nothing there offers IShipSounds,
        // the ship stays silent.
        _audioController = FindInterface<IShipSounds>(*rig, true);
    }
}

void PlayerShip::SetRaceUI(IPlayerControls* raceUI) {
    // Before Init or after RemoveInput there is no input to take the UI, and the call is dropped.
    if (_playerInput != nullptr) {
        _playerInput->SetRaceUI(raceUI);
    }
}

void PlayerShip::StartRace() {
    if (_playerInput != nullptr) {
        _playerInput->SetEnabled(true);
    }
    if (_audioController != nullptr) {
        _audioController->SetMusicParams(1.0f, 0.0f);
    }
}

void PlayerShip::RemoveInput() {
    if (_playerInput != nullptr) {
        engine::DestroyImmediate(_playerInput);
        // Clearing the pointer turns later SetRaceUI, StartRace and RemoveInput calls into no-ops
        // instead of uses of a destroyed component.
        _playerInput = nullptr;
    }
}

void PlayerShip::PlayBoost() {
    if (_audioController != nullptr) {
        _audioController->PlayBoost();
    }
}

void PlayerShip::OnDoomStart() {
    if (_cameraController != nullptr) {
        _cameraController->SetDoomStart();
    }
}

void PlayerShip::OnDoomEnd() {
    if (_cameraController != nullptr) {
        _cameraController->SetDoomEnd();
    }
}

void PlayerShip::Update() {
    // The engine is silent on the grid, as the rest of the race state is.
    if (_audioController != nullptr && _car != nullptr && _car->IsRaceStarted()) {
        // At 90 units/s this passes 54, which PlayerSoundController raises to an engine parameter
        // of 154.
        _audioController->SetEngineSoundLevel(_car->GetSpeed() * kEngineSoundPerSpeed);
    }
}

void PlayerShip::OnCollisionEnter(const engine::Collision& collision) {
    if (_audioController == nullptr) {
        return;
    }
    const float speed = collision.RelativeSpeed();
    // ImpactVoice keeps a base gain of 0.08 even at strength 0, so contacts without relative speed
    // are filtered out here.
    if (speed > 0.0f) {
        _audioController->PlayImpactSound(speed);
    }
}

void PlayerShip::RegisterType() {
    engine::ComponentRegistry::Instance().Register<PlayerShip>("PlayerShip");
}

} // namespace ship
