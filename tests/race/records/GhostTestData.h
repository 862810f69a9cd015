#pragma once

#include <engine/math/Quaternion.h>
#include <race/Ghost.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace race::testing {

// A lap flown round a banked, rolling oval at racing speed: `seconds` of fixed steps.
inline Ghost OvalLap(float seconds, std::uint64_t fingerprint = 0x1234abcdULL) {
    Ghost ghost;
    ghost.track = "harbour_loop";
    ghost.ship = "ship_04";
    ghost.fingerprint = fingerprint;
    ghost.lapTime = seconds;
    const int steps = static_cast<int>(seconds / 0.02f);
    for (int i = 0; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float angle = 6.2831853f * t;
        GhostPose pose;
        // About 80 units a second on a loop 900 across, climbing and dropping 30.
        pose.position = {1400.0f * std::cos(angle), 30.0f * std::sin(3.0f * angle), 900.0f * std::sin(angle)};
        pose.rotation = engine::Quaternion::Euler(8.0f * std::sin(5.0f * angle), -57.29578f * angle,
                                                  20.0f * std::sin(2.0f * angle));
        ghost.poses.push_back(pose);
    }
    return ghost;
}

// The file's checksum, so that a test can write a hostile file the checksum does not give away.
inline std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// `bytes` with its last four bytes replaced by the checksum of the rest.
inline std::string WithChecksum(std::string bytes) {
    bytes.resize(bytes.size() - 4);
    std::uint32_t crc = Crc32(bytes);
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((crc >> (8 * i)) & 0xFFu));
    }
    return bytes;
}

} // namespace race::testing
