#pragma once

#include <span>
#include <string>

namespace engine {

// Writes interleaved float samples as a 16-bit PCM WAV file (for listening to the synthesised sounds).
// Returns false, with an error line naming the file, when it cannot be written.
bool WriteWav(const std::string& path, std::span<const float> samples, int channels, int sampleRate);

} // namespace engine
