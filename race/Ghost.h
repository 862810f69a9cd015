#pragma once

#include <engine/math/Quaternion.h>
#include <engine/math/Vector3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace race {

// Where a ship was at one fixed step of a lap.
struct GhostPose {
    engine::Vector3 position;
    engine::Quaternion rotation;
};

// One recorded lap: the ship's pose at every fixed step from the moment it crossed the line to the moment it
// crossed it again, on one version of one track (its fingerprint, TrackFingerprint).
struct Ghost {
    std::string track;
    std::string ship;
    std::uint64_t fingerprint = 0;
    float lapTime = 0.0f;
    std::vector<GhostPose> poses;
};

// The ghost file: a small header, then the poses quantised and delta-coded, then a checksum.
//
//   offset  size  field (little-endian)
//        0     8  "HVGHOST" and a zero byte
//        8     2  version (1)
//       10     2  flags (0)
//       12     4  fixed step in microseconds (20000)
//       16     8  track fingerprint
//       24     4  lap time in milliseconds
//       28     4  pose count
//       32     1  track id length T, then T bytes of track id
//              1  ship id length S, then S bytes of ship id
//              4  payload length P, then P bytes of payload
//              4  CRC-32 of every byte before it
//
// The payload holds seven integers per pose: the position in 1/256 of a unit and the rotation's x, y, z, w in
// 1/32767, each as a zig-zag varint. The first pose is written as it is; the rotations of later poses as the
// change from the pose before, their positions as the difference from a straight-on guess (the last position
// plus the last step's movement), so that a ship flying smoothly costs about a byte a number.
class GhostCodec {
public:
    static constexpr int kVersion = 1;
    static constexpr std::uint32_t kStepMicroseconds = 20000;
    static constexpr float kPositionQuantum = 1.0f / 256.0f;
    static constexpr float kRotationScale = 32767.0f;
    // Ten minutes of fixed steps: no lap of the game comes near it.
    static constexpr std::uint32_t kMaxPoses = 30000;
    static constexpr std::size_t kMaxNameLength = 64;
    // What kMaxPoses poses can take at the worst, with the header: a bigger file is refused unread.
    static constexpr std::size_t kMaxFileBytes = 64 + 2 * kMaxNameLength + std::size_t{kMaxPoses} * 7 * 5;
    // Positions further from the origin than this are not on any track (and would overflow the coding).
    static constexpr float kMaxCoordinate = 1.0e6f;

    // The file's bytes for `ghost`; its poses must have finite positions within kMaxCoordinate.
    static std::string Encode(const Ghost& ghost);
    // The ghost of a file's bytes; false, with `problem` saying what is wrong, for a truncated, damaged or hostile
    // file (wrong magic or version, a size beyond the bounds above, a checksum that does not match, a payload that
    // does not decode to exactly the poses it announces).
    static bool Decode(std::string_view bytes, Ghost& ghost, std::string& problem);
};

} // namespace race
