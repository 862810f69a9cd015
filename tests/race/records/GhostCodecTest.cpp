/*
 * Round-trips a generated lap through GhostCodec, then feeds Decode damaged or forged bytes. The
 * fixed layout of an encoded lap matters here: the forged cases overwrite bytes at known offsets
 * and then recompute the trailing checksum, so that the check under test does the refusing and not
 * the checksum. A refusal has to return false, name its reason in `problem` and leave no poses
 * behind.
 */
#include "GhostTestData.h"

#include <race/Ghost.h>

#include <gtest/gtest.h>

#include <cmath>

namespace race {
namespace {

float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    // q and −q are the same rotation, so the sign of the dot product is dropped.
    float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can lift the dot product of two equal unit quaternions just above 1, where acos
    // gives NaN, hence the cap. The last factor turns radians into degrees.
    return 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
}

TEST(GhostCodecTest, ALapComesBackPoseByPoseWithinTheQuantum) {
    const Ghost lap = testing::OvalLap(90.0f);
    const std::string bytes = GhostCodec::Encode(lap);
    Ghost back;
    std::string problem;
    ASSERT_TRUE(GhostCodec::Decode(bytes, back, problem)) << problem;
    EXPECT_EQ(back.track, lap.track);
    EXPECT_EQ(back.ship, lap.ship);
    EXPECT_EQ(back.fingerprint, lap.fingerprint);
    EXPECT_FLOAT_EQ(back.lapTime, 90.0f);
    // Must hold before the loop, which indexes both lists with one counter.
    ASSERT_EQ(back.poses.size(), lap.poses.size());
    for (std::size_t i = 0; i < lap.poses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(engine::Vector3::Distance(back.poses[i].position, lap.poses[i].position), 0.004f);
        EXPECT_LT(AngleBetween(back.poses[i].rotation, lap.poses[i].rotation), 0.1f);
    }
    // A 90-second lap, 4500 poses, fits in well under 64 KB.
    EXPECT_LT(bytes.size(), 64u * 1024u) << bytes.size();
}

TEST(GhostCodecTest, ARotationThroughTheDoubleCoverStaysSmall) {
    Ghost spin = testing::OvalLap(1.0f);
    // The same turn written as q and as −q on alternate steps.
    for (std::size_t i = 1; i < spin.poses.size(); i += 2) {
        engine::Quaternion& q = spin.poses[i].rotation;
        q = {-q.x, -q.y, -q.z, -q.w};
    }
    const std::string flipped = GhostCodec::Encode(spin);
    // Byte equality is stricter than a small size: the encoder has to settle on one sign for a
    // rotation, whichever way it comes in.
    EXPECT_EQ(flipped, GhostCodec::Encode(testing::OvalLap(1.0f)));
}

TEST(GhostCodecTest, TruncatedDamagedAndHostileFilesAreRefused) {
    const std::string good = GhostCodec::Encode(testing::OvalLap(4.0f));
    Ghost ghost;
    std::string problem;
    // Cut anywhere.
    for (std::size_t length = 0; length < good.size(); ++length) {
        ASSERT_FALSE(GhostCodec::Decode(good.substr(0, length), ghost, problem)) << length;
        EXPECT_FALSE(problem.empty());
    }
    // Any single byte changed.
    for (std::size_t at = 0; at < good.size(); at += 7) {
        std::string bad = good;
        // XOR with a non-zero mask changes the byte whatever it held.
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        ASSERT_FALSE(GhostCodec::Decode(bad, ghost, problem)) << at;
    }
    // Hostile files that carry a correct checksum.
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Overwrites bytes from offset `at` in a copy of the good file and signs it again; the length
    // stays the same. Numbers go in low byte first, so {2, 0} writes 2.
    auto patched = [&good](std::size_t at, std::initializer_list<std::uint8_t> values) {
        std::string bytes = good;
        for (std::uint8_t value : values) {
            bytes[at++] = static_cast<char>(value);
        }
        return testing::WithChecksum(bytes);
    };
    std::string trailing = good;
    // Goes in ahead of the four checksum bytes, which WithChecksum replaces later. The announced
    // payload length stays as it was and no longer fits the file.
    trailing.insert(trailing.size() - 4, "\x01\x02");
    // Announces two more payload bytes, which hold a varint that never ends.
    std::string endless = good;
    endless.insert(endless.size() - 4, "\xff\xff");
    // Offset 53: two names start at 32, a length byte before each, "harbour_loop" with 12 letters
    // and "ship_04" with 7. Other names in OvalLap would move it.
    const std::size_t payloadLengthAt = 32 + 1 + 12 + 1 + 7;
    const Case cases[] = {
        {"a pose count beyond the bound", patched(28, {0xff, 0xff, 0xff, 0x7f}), "poses"},
        {"no poses", patched(28, {0, 0, 0, 0}), "poses"},
        {"another fixed step", patched(12, {0x10, 0x27, 0, 0}), "µs"},
        {"a newer version", patched(8, {2, 0}), "version"},
        {"a name longer than its bytes", patched(32, {0xff}), "header"},
        {"a payload longer than the file", patched(payloadLengthAt, {0xff, 0xff, 0xff, 0x0f}), "cut short"},
        {"bytes after the last pose", testing::WithChecksum(trailing), "cut short"},
        {"a varint without end",
         [&] {
             std::string bytes = endless;
             std::uint32_t length = static_cast<std::uint8_t>(bytes[payloadLengthAt]) |
                                    (static_cast<std::uint8_t>(bytes[payloadLengthAt + 1]) << 8);
             // Raises the announced length by the two inserted bytes, so that the file passes the
             // length check and fails on the varint. A carry reaches the second byte: 0x01ff
             // becomes 0x0201.
             length += 2;
             bytes[payloadLengthAt] = static_cast<char>(length & 0xff);
             bytes[payloadLengthAt + 1] = static_cast<char>((length >> 8) & 0xff);
             return testing::WithChecksum(bytes);
         }(),
         "after its last pose"},
        {"not a ghost", std::string("PNG\x0d\x0a\x1a\x0a", 8) + std::string(100, '\0'), "not a ghost"},
        {"too big to read", std::string(GhostCodec::kMaxFileBytes + 1, 'H'), "more than a ghost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(GhostCodec::Decode(c.bytes, ghost, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // No decode into `ghost` succeeds in this test, so a pose found here would come from a
        // refused file.
        EXPECT_TRUE(ghost.poses.empty());
    }
}

} // namespace
} // namespace race
