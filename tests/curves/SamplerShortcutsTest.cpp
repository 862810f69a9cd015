// The sampler's shortcuts must give exactly the answers of the Vector3 code they stand for: the
// squared-length tests near the limits they guard, and the four-lane vector steps on short, zero and
// ordinary vectors.
#include <curves/FormulaicCurveUtils.h>
#include <curves/SamplerBend.h>
#include <curves/SamplerLanes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace curves::sampling {
namespace {

using engine::Vector3;
using Utils = FormulaicCurveUtils;

// Compares bytes instead of values, so 0.0 and -0.0 count as different, which == would let pass.
bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

// Both comparisons are strict, so a vector exactly at the limit must be neither shorter nor
// longer.
TEST(SamplerShortcutsTest, LengthTestsAgreeWithTheMagnitudeAroundEachLimit) {
    for (float limit : {Utils::euclideanDistanceThreshold, Utils::minEuclideanDistanceBetweenPoints}) {
        const Vector3 direction = Vector3{3.0f, -4.0f, 12.0f}.Normalized();
        // From 5% below the limit to 5% above, and the 64 floats on either side of it.
        std::vector<float> lengths;
        // Steps of a tenth of a percent: -50 gives 0.95 times the limit, 0 the limit itself, 50
        // gives 1.05 times.
        for (int permille = -50; permille <= 50; ++permille) {
            lengths.push_back(limit * (1.0f + static_cast<float>(permille) * 1e-3f));
        }
        float below = limit;
        float above = limit;
        // Neighbouring floats are where rounding in a squared length could flip the answer. The
        // second argument of nextafter just sets the direction of the step.
        for (int step = 0; step < 64; ++step) {
            lengths.push_back(below = std::nextafter(below, 0.0f));
            lengths.push_back(above = std::nextafter(above, 2.0f * limit));
        }
        for (float length : lengths) {
            // Scaling rounds again, so the expected answers come from v's own magnitude and not
            // from length.
            Vector3 v = direction * length;
            SCOPED_TRACE(::testing::Message() << "limit " << limit << ", length " << v.Magnitude());
            EXPECT_EQ(ShorterThan(v, limit), v.Magnitude() < limit);
            EXPECT_EQ(LongerThan(v, limit), v.Magnitude() > limit);
        }
    }
}

TEST(SamplerShortcutsTest, LaneStepsGiveTheVectorFloats) {
    const std::vector<Vector3> vectors = {
        {0.0f, 0.0f, 0.0f},      {-0.0f, 0.0f, -0.0f},     {3e-6f, -2e-6f, 4e-6f}, {1.0f, 0.0f, 0.0f},
        {0.3f, -1.7f, 250.125f}, {-96.5f, 12.25f, 0.001f}, {1e-3f, 7.0f, -7.0f},
    };
    // All 49 ordered pairs run, including each vector with itself, where the difference is zero.
    for (const Vector3& a : vectors) {
        for (const Vector3& b : vectors) {
            SCOPED_TRACE(::testing::Message() << "(" << a.x << ", " << a.y << ", " << a.z << ") and (" << b.x << ", "
                                              << b.y << ", " << b.z << ")");
            Lanes lanesA = ToLanes(a);
            Lanes lanesB = ToLanes(b);
            EXPECT_TRUE(SameBits(ToVector(Cross(lanesA, lanesB)), Vector3::Cross(a, b)));
            EXPECT_TRUE(SameBits(ToVector(lanesA - lanesB), a - b));
            // The product and the sum must each round as in the Vector3 code; a fused multiply-add
            // rounds once and could change the last bit.
            EXPECT_TRUE(SameBits(ToVector(lanesA + lanesB * 2.5f), a + b * 2.5f));
            Lanes difference = lanesA - lanesB;
            float squared = SqrMagnitude(difference);
            EXPECT_EQ(squared, (a - b).SqrMagnitude());
            // The lane version takes the length from its caller, so the squared length is computed
            // once and reused. For equal vectors that length is 0, and the result must still match
            // Vector3's.
            EXPECT_TRUE(SameBits(Normalized(difference, std::sqrt(squared)), (a - b).Normalized()));
        }
    }
}

} // namespace
} // namespace curves::sampling
