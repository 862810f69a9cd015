#pragma once

#include <engine/core/Component.h>
#include <ship/ShipInterfaces.h>

namespace engine {
class EventEmitter;
}

namespace ship {

// The player's ship's sound rig: race music, the engine hum following the ship's speed, the boost
// whoosh and the impact thump. Made from "PlayerSounds" as a child of the player's ship.
class PlayerSoundController : public engine::Component, public IShipSounds {
public:
    // The engine event's level parameter sits at 100 at rest and rises with the speed level given.
    static constexpr float kEngineLevelAtRest = 100.0f;

    engine::EventEmitter* BoostSound = nullptr;
    engine::EventEmitter* EngineSound = nullptr;
    engine::EventEmitter* ImpactSound = nullptr;
    engine::EventEmitter* Music = nullptr;

    void SetMusicParams(float position, float losing) override;
    void SetEngineSoundLevel(float level) override;
    void PlayBoost() override;
    void PlayImpactSound(float force) override;
    // Stops the music whatever the argument (mute goes through the listener volume instead).
    void SetAudioOn(bool isAudioOn);

    // Starts the music at the grid position and the engine at rest.
    void OnEnable() override;

    static void RegisterType();

private:
    bool _begun = false;
};

} // namespace ship
