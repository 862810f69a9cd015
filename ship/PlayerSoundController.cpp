/*
 * Drives four optional sound emitters for the player's ship. Enabling it starts the two continuous
 * sounds, music and engine, which are then steered through parameters, while boost and impact are
 * played once per call. An emitter left null mutes just its own sound.
 */
#include <engine/audio/EventEmitter.h>
#include <engine/core/ComponentRegistry.h>
#include <ship/PlayerSoundController.h>

namespace ship {

void PlayerSoundController::OnEnable() {
    // Only the first enable starts the sounds; enabling again neither restarts the music nor
    // resets the parameters.
    if (_begun) {
        return;
    }
    _begun = true;
    if (Music != nullptr) {
        Music->Play();
    }
    SetMusicParams(0.0f, 0.0f);
    if (EngineSound != nullptr) {
        EngineSound->Play();
    }
    SetEngineSoundLevel(0.0f);
}

void PlayerSoundController::SetMusicParams(float position, float losing) {
    if (Music != nullptr) {
        // The indices follow the order in RegisterShipSounds: 0 is position, 1 is losing.
        Music->SetParameter(0, position);
        Music->SetParameter(1, losing);
    }
}

void PlayerSoundController::SetEngineSoundLevel(float level) {
    if (EngineSound != nullptr) {
        EngineSound->SetParameter(0, level + kEngineLevelAtRest);
    }
}

void PlayerSoundController::PlayBoost() {
    if (BoostSound != nullptr) {
        BoostSound->Play();
    }
}

void PlayerSoundController::PlayImpactSound(float force) {
    if (ImpactSound != nullptr) {
        // Must precede Play: ImpactVoice reads its strength only in its constructor, so a later
        // value would not change this thump.
        ImpactSound->SetParameter(0, force);
        ImpactSound->Play();
    }
}

void PlayerSoundController::SetAudioOn(bool /*isAudioOn*/) {
    if (Music != nullptr) {
        Music->Stop();
    }
}

void PlayerSoundController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<PlayerSoundController>("PlayerSoundController")
        .Field("BoostSound", &PlayerSoundController::BoostSound)
        .Field("EngineSound", &PlayerSoundController::EngineSound)
        .Field("ImpactSound", &PlayerSoundController::ImpactSound)
        .Field("Music", &PlayerSoundController::Music);
}

} // namespace ship
