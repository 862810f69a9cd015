/*
 * Pins down the conventions of the math helpers: axis directions, rotation order, clamping,
 * cut-offs near zero, random ranges and colour parsing. Vector and scalar checks are tables of
 * named rows, each pairing a deferred computation with its expected value, and a loop runs them
 * under a trace so a failure names its row. The random test depends on the generator's shared seed
 * and on repeating its calls in the same order.
 */
#include <engine/math/Color.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kTolerance = 1e-5f;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance) {
    // Each component is compared on its own, limits included. A NaN fails the comparison and so
    // counts as a mismatch.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The computation is stored as a function so that it runs inside the loop, after the row's name
// has been put on the trace.
struct VectorCase {
    std::string name;
    std::function<Vector3()> compute;
    Vector3 expected;
};

TEST(MathConventionsTest, VectorAndRotationHelpersMatchTheGameDefinitions) {
    // The sine and cosine of 45 degrees are equal, about 0.7071, so this one value serves for both
    // components of a diagonal unit vector.
    const float s45 = std::sin(45.0f * 0.017453292f);
    const std::vector<VectorCase> cases = {
        {"cross(+z, +y) points left",
         [] {
             // The x component is 0 * 0 - 1 * 1 = -1, so swapping the operands would point right.
             return Vector3::Cross({0, 0, 1}, {0, 1, 0});
         },
         {-1, 0, 0}},
        {"normalised keeps direction",
         [] {
             // The length is 5, giving 3 / 5 and 4 / 5.
             return Vector3{3, 0, 4}.Normalized();
         },
         {0.6f, 0, 0.8f}},
        {"normalised of 1e-5 is zero",
         [] {
             // The cut-off includes 1e-5 itself: this length gives zero, while the next row's 2e-5
             // gives a full unit vector.
             return Vector3{1e-5f, 0, 0}.Normalized();
         },
         {0, 0, 0}},
        {"normalised just above 1e-5",
         [] {
             return Vector3{2e-5f, 0, 0}.Normalized();
         },
         {1, 0, 0}},
        {"a*b applies b first",
         [] {
             Quaternion yaw = Quaternion::AngleAxis(90, {0, 1, 0});
             Quaternion pitch = Quaternion::AngleAxis(90, {1, 0, 0});
             // In the other order yaw would take +z to +x and pitch would leave it there, giving
             // (1, 0, 0).
             return (yaw * pitch) * Vector3{0, 0, 1}; // pitch takes +z down to -y; yaw leaves -y alone
         },
         {0, -1, 0}},
        {"angle-about-axis normalises the axis",
         [] {
             return Quaternion::AngleAxis(90, {0, 5, 0}) * Vector3{0, 0, 1};
         },
         {1, 0, 0}},
        {"euler rolls about z, then pitches about x, then yaws about y",
         [] {
             // The roll takes +x to +y, the pitch takes that to +z and the yaw takes that back to
             // +x. The expected value applies the three single turns one by one.
             return Quaternion::Euler(90, 90, 90) * Vector3{1, 0, 0};
         },
         (Quaternion::AngleAxis(90, {0, 1, 0}) *
          (Quaternion::AngleAxis(90, {1, 0, 0}) * (Quaternion::AngleAxis(90, {0, 0, 1}) * Vector3{1, 0, 0})))},
        {"look-rotation takes +z to forward",
         [] {
             return Quaternion::LookRotation({1, 0, 1}) * Vector3{0, 0, 1};
         },
         {s45, 0, s45}},
        {"look-rotation takes +y to the orthogonal part of up",
         [] {
             // Up leans towards forward; taking away its part along +z leaves (0, 1, 0).
             return Quaternion::LookRotation({0, 0, 1}, {0, 1, 1}) * Vector3{0, 1, 0};
         },
         {0, 1, 0}},
        {"from-to turns from onto to",
         [] {
             return Quaternion::FromToRotation({1, 0, 0}, {0, 0, 2}) * Vector3{1, 0, 0};
         },
         {0, 0, 1}},
        {"from-to half turn reverses",
         [] {
             // Opposite vectors have a zero cross product and so no unique turning axis; the row
             // checks just where the vector ends up.
             return Quaternion::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vector3{0, 0, 1};
         },
         {0, 0, -1}},
        {"vector lerp clamps above",
         [] {
             // Without the clamp this would be (3, 6, 9).
             return Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f);
         },
         {2, 4, 6}},
        {"vector lerp clamps below",
         [] {
             return Vector3::Lerp({0, 0, 0}, {2, 4, 6}, -1.0f);
         },
         {0, 0, 0}},
    };
    for (const VectorCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Near(row.compute(), row.expected));
    }
}

struct ScalarCase {
    std::string name;
    std::function<float()> compute;
    float expected;
};

TEST(MathConventionsTest, AnglesLerpsAndQuaternionBlendsMatchTheGameDefinitions) {
    const std::vector<ScalarCase> cases = {
        {"angle of perpendicular vectors",
         [] {
             return Vector3::Angle({1, 0, 0}, {0, 0, 3});
         },
         90.0f},
        {"angle uses 57.29578 per radian",
         [] {
             return Vector3::Angle({1, 0, 0}, {-1, 0, 0});
         },
         std::acos(-1.0f) * 57.29578f},
        {"angle with a zero vector is 0",
         [] {
             return Vector3::Angle({0, 0, 0}, {1, 0, 0});
         },
         0.0f},
        {"angle below the 1e-15 product is 0",
         [] {
             // The vectors are perpendicular, but their lengths multiply to 1e-16, under the
             // cut-off, so the answer is 0 and not 90.
             return Vector3::Angle({1e-8f, 0, 0}, {0, 1e-8f, 0});
         },
         0.0f},
        {"angle clamps a cosine past 1",
         [] {
             // Rounding can push the cosine of equal vectors slightly above 1, where acos gives
             // NaN.
             return Vector3::Angle({1, 1e-4f, 0}, {1, 1e-4f, 0});
         },
         0.0f},
        {"angle-about-axis uses 0.017453292 per degree",
         [] {
             // w is the cosine of half the angle, hence 90 degrees in the expected value.
             return Quaternion::AngleAxis(180, {0, 1, 0}).w;
         },
         std::cos(90.0f * 0.017453292f)},
        {"float lerp clamps", [] { return Mathf::Lerp(2, 4, 3); }, 4.0f},
        {"float lerp half way", [] { return Mathf::Lerp(2, 4, 0.5f); }, 3.0f},
        {"colour lerp clamps", [] { return Color::Lerp(Color::Black(), Color::White(), 2).r; }, 1.0f},
        {"quaternion lerp clamps t",
         [] {
             return Quaternion::Angle(Quaternion::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 4),
                                      Quaternion::Euler(0, 90, 0));
         },
         0.0f},
        {"quaternion lerp blends and normalises",
         [] {
             Quaternion half = Quaternion::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
             return std::sqrt(Quaternion::Dot(half, half));
         },
         1.0f},
        {"quaternion lerp half way is 45 degrees",
         [] { return Quaternion::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f).EulerAngles().y; },
         45.0f},
        {"euler angles read back", [] { return Quaternion::Euler(10, 20, 30).EulerAngles().z; }, 30.0f},
    };
    for (const ScalarCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Near 180 neighbouring floats lie about 1.5e-5 apart, so the vector tolerance of 1e-5
        // would ask for an exact match there.
        EXPECT_NEAR(row.compute(), row.expected, 1e-3f);
    }
}

TEST(MathConventionsTest, RandomStaysInItsRangesAndRepeatsWithASeed) {
    Random::Seed(42);
    std::vector<float> first;
    bool sawMin = false;
    for (int i = 0; i < 10000; ++i) {
        float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        float ranged = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(ranged, -2.0f);
        ASSERT_LE(ranged, 3.0f);
        // Integer arguments pick the overload that excludes its upper bound, giving 1 to 10; the
        // float one above may return both ends.
        int integer = Random::Range(1, 11);
        ASSERT_GE(integer, 1);
        ASSERT_LT(integer, 11) << "the upper bound of an integer range is exclusive";
        sawMin = sawMin || integer == 1;
        if (i < 5) {
            first.push_back(value);
        }
    }
    EXPECT_TRUE(sawMin);
    // Equal bounds leave no integer to choose from, and the bound itself comes back.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(42);
    for (float expected : first) {
        EXPECT_EQ(Random::Value(), expected);
        // The results are dropped, but the calls must stay: they repeat the first loop's order, so
        // each Value call meets the generator in the same state as before.
        Random::Range(-2.0f, 3.0f);
        Random::Range(1, 11);
    }
}

TEST(MathConventionsTest, HexColoursParseOrAreRefused) {
    EXPECT_EQ(Color::FromHex("#ff0000"), Color(1, 0, 0, 1));
    // The last two of eight digits are alpha: 0x80 is 128 out of 255. The leading # may be left
    // out.
    EXPECT_EQ(Color::FromHex("00ff0080")->a, 128.0f / 255.0f);
    // Four digits are refused for their length, and the next line's six for holding a letter that
    // is no hex digit.
    EXPECT_FALSE(Color::FromHex("#ff00"));
    EXPECT_FALSE(Color::FromHex("#gg0000"));
}

} // namespace
} // namespace engine
