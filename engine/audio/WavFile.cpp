/*
 * Builds a complete WAV image in memory, a 44-byte header followed by 16-bit samples, and writes
 * it in one go. A failure to open, write or close shows in the stream's state, which is tested
 * once at the end.
 */
#include <engine/audio/WavFile.h>
#include <engine/log/Log.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

namespace {

// Low byte first, whatever the host's byte order: 48000 (0xBB80) in four bytes becomes 80 BB 00
// 00.
void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

} // namespace

bool WriteWav(const std::string& path, std::span<const float> samples, int channels, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the eight bytes up to and including itself, hence 36 rather than
    // 44.
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2); // PCM
    PutLittleEndian(bytes, static_cast<std::uint32_t>(channels), 2);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(channels * 2), 2);
    PutLittleEndian(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(bytes, dataBytes, 4);
    for (float sample : samples) {
        // Clamping first keeps the scaled value within 16 bits: 0.5 becomes 16384, and anything
        // below -1 becomes -32767.
        auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        PutLittleEndian(bytes, static_cast<std::uint16_t>(value), 2);
    }
    std::ofstream file(path, std::ios::binary);
    if (file) {
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A short sound waits in the stream's buffer until the file is closed: a full disk only shows then.
        file.close();
    }
    if (!file) {
        Log::Error("{0}: cannot write the sound file: {1}", path, std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace engine
