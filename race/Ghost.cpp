/*
 * Turns a recorded lap into a compact, checksummed byte string and back. Each pose becomes seven
 * whole numbers, and only their difference from a guess based on earlier poses is stored, which
 * keeps most steady motion down to small numbers. Encoder and decoder must make the same guesses
 * from the same rounded values, and read and write the header in the same order, or the poses
 * drift apart. The decoder checks size, header and checksum before it unpacks a pose, and checks
 * each number again as it goes.
 */
#include <race/Ghost.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace race {

namespace {

// All eight bytes are written and compared, the closing zero included.
constexpr char kMagic[8] = {'H', 'V', 'G', 'H', 'O', 'S', 'T', '\0'};
// Three for the position, then four for the rotation; the index 3 used below is where the rotation
// starts.
constexpr int kValuesPerPose = 7;

// The common CRC-32, taken low bit first. The table is built once, on the first call.
std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Writes the low byte first whatever the machine's own byte order: 0x0102 in two bytes becomes 02
// 01. Bits above the given width are dropped.
void PutInteger(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

void PutVarint(std::string& out, std::int64_t value) {
    // Zig-zag folds the sign into the lowest bit, so small negatives stay short: 0, −1, 1, −2
    // become 0, 1, 2, 3. The value 100 becomes 200 and is written as C8 01, the top bit of a byte
    // saying that another follows.
    auto zigzag = static_cast<std::uint64_t>((value << 1) ^ (value >> 63));
    while (zigzag >= 0x80u) {
        out.push_back(static_cast<char>((zigzag & 0x7Fu) | 0x80u));
        zigzag >>= 7;
    }
    out.push_back(static_cast<char>(zigzag));
}

// The quantised numbers of one pose. The rotation is taken in the half of its double cover nearest the previous
// one, so that a ship turning through w = 0 does not jump from +q to −q.
std::array<std::int64_t, kValuesPerPose> Quantise(const GhostPose& pose, const std::int64_t* previousRotation) {
    std::array<std::int64_t, kValuesPerPose> values{};
    auto coordinate = [](float value) {
        // A value that is not finite becomes 0 and the rest are clamped, since rounding an
        // unbounded float to an integer has no defined result.
        const float kept =
            std::isfinite(value) ? std::clamp(value, -GhostCodec::kMaxCoordinate, GhostCodec::kMaxCoordinate) : 0.0f;
        return std::llround(kept / GhostCodec::kPositionQuantum);
    };
    values[0] = coordinate(pose.position.x);
    values[1] = coordinate(pose.position.y);
    values[2] = coordinate(pose.position.z);
    engine::Quaternion q = pose.rotation.Normalized();
    // Catches a rotation that could not be brought to unit length, such as one of all zeros.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 0.5f) {
        q = engine::Quaternion::Identity();
    }
    std::array<float, 4> components{q.x, q.y, q.z, q.w};
    float dot = 0.0f;
    if (previousRotation != nullptr) {
        for (int i = 0; i < 4; ++i) {
            dot += components[static_cast<std::size_t>(i)] * static_cast<float>(previousRotation[i]);
        }
    }
    // Only the sign of the dot product matters, so the previous rotation can stay in its scaled
    // form. After (0, 0, 0, 1), a rotation near (0, 0, 0.1, −0.99) is stored as (0, 0, −0.1,
    // 0.99), the same turn with small differences. The first pose has a dot of 0 and keeps its
    // sign.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i) {
        values[static_cast<std::size_t>(3 + i)] =
            std::llround(sign * components[static_cast<std::size_t>(i)] * GhostCodec::kRotationScale);
    }
    return values;
}

// Reads the file front to back; every read checks that the bytes are there.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    bool Integer(std::uint64_t& value, int bytes) {
        // Compares with what is left instead of adding to the position, so a huge length cannot
        // wrap round; this relies on the position not lying past the end.
        if (_bytes.size() - _at < static_cast<std::size_t>(bytes)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(_bytes[_at + static_cast<std::size_t>(i)]))
                     << (8 * i);
        }
        _at += static_cast<std::size_t>(bytes);
        return true;
    }
    bool Text(std::string& text, std::size_t maxLength) {
        std::uint64_t length = 0;
        if (!Integer(length, 1) || length > maxLength || _bytes.size() - _at < length) {
            return false;
        }
        text.assign(_bytes.substr(_at, static_cast<std::size_t>(length)));
        _at += static_cast<std::size_t>(length);
        return true;
    }
    // A zig-zag varint of at most five bytes (what a 32-bit number takes).
    bool Varint(std::int64_t& value, std::size_t end) {
        // `end` must not lie beyond the bytes, as it is the only limit checked here.
        std::uint64_t zigzag = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (_at >= end) {
                return false;
            }
            auto byte = static_cast<std::uint8_t>(_bytes[_at++]);
            zigzag |= static_cast<std::uint64_t>(byte & 0x7Fu) << shift;
            if ((byte & 0x80u) == 0) {
                // Undoes the zig-zag: 3 gives 1 ^ −1 = −2.
                value = static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1u);
                return true;
            }
        }
        return false;
    }
    void Seek(std::size_t at) { _at = at; }
    std::size_t at() const { return _at; }

private:
    std::string_view _bytes;
    std::size_t _at = 0;
};

} // namespace

// The ghost should hold 1 to kMaxPoses poses; Decode refuses other counts, and nothing here checks
// them.
std::string GhostCodec::Encode(const Ghost& ghost) {
    std::string out(kMagic, sizeof kMagic);
    PutInteger(out, kVersion, 2);
    PutInteger(out, 0, 2);
    PutInteger(out, kStepMicroseconds, 4);
    PutInteger(out, ghost.fingerprint, 8);
    // Kept in whole milliseconds: 83.4567 s is stored as 83457 and comes back as 83.457 s.
    PutInteger(out, static_cast<std::uint64_t>(std::llround(std::max(ghost.lapTime, 0.0f) * 1000.0f)), 4);
    PutInteger(out, ghost.poses.size(), 4);
    for (const std::string* name : {&ghost.track, &ghost.ship}) {
        const std::size_t length = std::min(name->size(), kMaxNameLength);
        PutInteger(out, length, 1);
        out.append(*name, 0, length);
    }
    // Built apart from the header because its length has to be written in front of it.
    std::string payload;
    payload.reserve(ghost.poses.size() * kValuesPerPose);
    std::array<std::int64_t, kValuesPerPose> before{};
    std::array<std::int64_t, kValuesPerPose> last{};
    for (std::size_t i = 0; i < ghost.poses.size(); ++i) {
        // The rotation is compared with the previous one as stored, its chosen sign included, so
        // the sign carries on from pose to pose.
        std::array<std::int64_t, kValuesPerPose> now = Quantise(ghost.poses[i], i > 0 ? &last[3] : nullptr);
        for (std::size_t v = 0; v < kValuesPerPose; ++v) {
            // The first pose is stored whole and the second against the first. From the third on,
            // positions are guessed to go on at the same speed and rotations to stay put: x values
            // 100, 110, 121 are written as 100, 10, 1.
            std::int64_t guess = 0;
            if (i == 1 || (i > 1 && v >= 3)) {
                guess = last[v];
            } else if (i > 1) {
                guess = 2 * last[v] - before[v];
            }
            PutVarint(payload, now[v] - guess);
        }
        before = last;
        last = now;
    }
    PutInteger(out, payload.size(), 4);
    out += payload;
    // Covers what has been written so far, header included.
    PutInteger(out, Crc32(out), 4);
    return out;
}

// On failure `problem` says why and the ghost has no poses, though header fields may already be
// filled in. On success `problem` is left untouched.
bool GhostCodec::Decode(std::string_view bytes, Ghost& ghost, std::string& problem) {
    ghost = Ghost{};
    if (bytes.size() > kMaxFileBytes) {
        problem = fmt::format("{0} bytes, more than a ghost takes", bytes.size());
        return false;
    }
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        problem = "not a ghost file";
        return false;
    }
    Reader reader(bytes.substr(sizeof kMagic));
    std::uint64_t version = 0;
    std::uint64_t flags = 0;
    std::uint64_t step = 0;
    std::uint64_t milliseconds = 0;
    std::uint64_t count = 0;
    std::uint64_t payloadLength = 0;
    if (!reader.Integer(version, 2) || !reader.Integer(flags, 2) || !reader.Integer(step, 4) ||
        !reader.Integer(ghost.fingerprint, 8) || !reader.Integer(milliseconds, 4) || !reader.Integer(count, 4) ||
        !reader.Text(ghost.track, kMaxNameLength) || !reader.Text(ghost.ship, kMaxNameLength) ||
        !reader.Integer(payloadLength, 4)) {
        problem = "cut short in its header";
        return false;
    }
    if (version != kVersion || flags != 0) {
        problem = fmt::format("version {0} (flags {1}), this game reads version {2}", version, flags, kVersion);
        return false;
    }
    // Poses carry no time of their own, only their place in the sequence, so another step length
    // would replay the lap at the wrong speed.
    if (step != kStepMicroseconds) {
        problem = fmt::format("recorded every {0} µs, the game steps every {1} µs", step, kStepMicroseconds);
        return false;
    }
    // Limits the count before it is used to reserve memory.
    if (count == 0 || count > kMaxPoses) {
        problem = fmt::format("{0} poses, a ghost holds 1 to {1}", count, kMaxPoses);
        return false;
    }
    const std::size_t payloadStart = sizeof kMagic + reader.at();
    // The first test keeps the subtraction in the second from wrapping below zero. Exactly four
    // bytes, the checksum, must follow the payload.
    if (payloadLength > bytes.size() - payloadStart || bytes.size() - payloadStart - payloadLength != 4) {
        problem = fmt::format("cut short: {0} payload bytes announced, {1} bytes follow the header", payloadLength,
                              bytes.size() - payloadStart);
        return false;
    }
    const std::size_t payloadEnd = payloadStart + static_cast<std::size_t>(payloadLength);
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) {
        stored |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[payloadEnd + static_cast<std::size_t>(i)]))
                  << (8 * i);
    }
    if (stored != Crc32(bytes.substr(0, payloadEnd))) {
        problem = "its checksum does not match (damaged)";
        return false;
    }
    ghost.lapTime = static_cast<float>(milliseconds) / 1000.0f;
    // This reader spans the whole input, so its positions compare directly with payloadStart and
    // payloadEnd; the header's reader counted from after the magic.
    Reader payload(bytes);
    payload.Seek(payloadStart);
    const auto maxPosition = static_cast<std::int64_t>(kMaxCoordinate / kPositionQuantum);
    const auto maxRotation = static_cast<std::int64_t>(kRotationScale) + 1;
    std::array<std::int64_t, kValuesPerPose> before{};
    std::array<std::int64_t, kValuesPerPose> last{};
    ghost.poses.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        std::array<std::int64_t, kValuesPerPose> now{};
        for (std::size_t v = 0; v < kValuesPerPose; ++v) {
            std::int64_t delta = 0;
            if (!payload.Varint(delta, payloadEnd)) {
                problem = fmt::format("its poses end at pose {0} of {1}", i, count);
                ghost.poses.clear();
                return false;
            }
            // Must stay the same as the guess in Encode.
            std::int64_t guess = 0;
            if (i == 1 || (i > 1 && v >= 3)) {
                guess = last[v];
            } else if (i > 1) {
                guess = 2 * last[v] - before[v];
            }
            now[v] = guess + delta;
            // Besides refusing absurd poses, the bound keeps the next guess, 2 · last − before,
            // within three times itself, so the sums cannot overflow.
            const std::int64_t bound = v < 3 ? maxPosition : maxRotation;
            if (now[v] > bound || now[v] < -bound) {
                problem = fmt::format("pose {0} lies outside any track", i);
                ghost.poses.clear();
                return false;
            }
        }
        GhostPose pose;
        pose.position = {static_cast<float>(now[0]) * kPositionQuantum, static_cast<float>(now[1]) * kPositionQuantum,
                         static_cast<float>(now[2]) * kPositionQuantum};
        engine::Quaternion q{static_cast<float>(now[3]), static_cast<float>(now[4]), static_cast<float>(now[5]),
                             static_cast<float>(now[6])};
        // The numbers still carry the rotation scale, so this refuses a length below half of it;
        // normalising then removes the scale.
        if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 0.25f * kRotationScale * kRotationScale) {
            problem = fmt::format("pose {0} has no rotation", i);
            ghost.poses.clear();
            return false;
        }
        pose.rotation = q.Normalized();
        ghost.poses.push_back(pose);
        before = last;
        last = now;
    }
    // Bytes left over mean that the pose count and the payload disagree.
    if (payload.at() != payloadEnd) {
        problem = fmt::format("{0} bytes after its last pose", payloadEnd - payload.at());
        ghost.poses.clear();
        return false;
    }
    return true;
}

} // namespace race
