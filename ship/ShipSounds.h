#pragma once

#include <engine/audio/SoundEvent.h>

#include <memory>
#include <span>
#include <string_view>

namespace ship {

// The game's sound events, synthesised in code at start-up (no sound files):
//   "engine" (loop)     parameter 0 "level": the ship's engine level, 100 at rest, rising with speed;
//                       the hum's pitch, brightness and air noise follow it.
//   "boost"  (one-shot) a rising whoosh of filtered noise.
//   "impact" (one-shot) parameter 0 "strength": the collision speed; a low thump, louder and brighter
//                       for harder hits.
//   "music"  (loop)     parameter 0 "position": 0 before the start, 1 while racing (bass, drums and
//                       arpeggio join the pad); parameter 1 "losing": 0…1 darkens and thins the mix.
struct ShipSounds {
    static constexpr std::string_view kEngine = "engine";
    static constexpr std::string_view kBoost = "boost";
    static constexpr std::string_view kImpact = "impact";
    static constexpr std::string_view kMusic = "music";
};

// Registers the four events with the audio system; they stay registered while the device changes. Registering
// the ship templates does it, so every race (windowed, headless, in tests) has its sounds.
void RegisterShipSounds();

std::unique_ptr<engine::Voice> CreateEngineHumVoice(float sampleRate, std::span<const float> parameters);
std::unique_ptr<engine::Voice> CreateBoostVoice(float sampleRate, std::span<const float> parameters);
std::unique_ptr<engine::Voice> CreateImpactVoice(float sampleRate, std::span<const float> parameters);
std::unique_ptr<engine::Voice> CreateMusicVoice(float sampleRate, std::span<const float> parameters);

} // namespace ship
