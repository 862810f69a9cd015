#include <curves/CurvePoint.h>
#include <curves/PieceBracket.h>
#include <engine/math/Vector3.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace curves {
namespace {

using engine::Vector3;

// A straight piece along +z with points every 10 units (z = 0, 10, 20, 30), 10 wide.
CurvePointList Straight() {
    std::vector<CurvePoint> points;
    for (int i = 0; i < 4; ++i) {
        const float z = 10.0f * static_cast<float>(i);
        points.emplace_back(z, Vector3(0.0f, 0.0f, z), Vector3::Forward(), Vector3::Up(), 5.0f, 5.0f, z, true, true,
                            0.0f);
    }
    return ShareCurvePointBatch(std::move(points));
}

TEST(PieceBracketTest, FindsThePairAheadOfTheFollower) {
    struct Case {
        const char* name;
        int startIndex;
        float z;
        std::optional<PieceBracket> expected;
    };
    const CurvePointList points = Straight();
    for (const Case& row : {
             Case{"halfway between the second and third point", 0, 15.0f, PieceBracket{1, 0.5f}},
             Case{"on a point's plane counts as ahead of it", 0, 10.0f, PieceBracket{1, 0.0f}},
             Case{"just past the first point", 0, 2.5f, PieceBracket{0, 0.25f}},
             // The follower is already at point 2: the stretch behind it is never searched again, so
             // the search holds it at the start of its own pair.
             Case{"behind the start point the follower does not move back", 2, 15.0f, PieceBracket{2, 0.0f}},
             Case{"past the last point the piece is left", 0, 35.0f, std::nullopt},
             Case{"past the last point from the last point", 3, 35.0f, std::nullopt},
             Case{"before the first point nothing behind it closes a pair", 0, -5.0f, PieceBracket{0, 0.0f}},
         }) {
        SCOPED_TRACE(row.name);
        const std::optional<PieceBracket> found =
            FindForwardBracket(points, row.startIndex, Vector3(1.0f, 2.0f, row.z));
        ASSERT_EQ(found.has_value(), row.expected.has_value());
        if (found) {
            EXPECT_EQ(found->index, row.expected->index);
            EXPECT_FLOAT_EQ(found->fraction, row.expected->fraction);
        }
    }
}

// A pair turned down by the caller (a ship landing far from it) leaves the search going on with no
// point ahead seen yet, so the next pair starts at its own first point.
TEST(PieceBracketTest, APairTurnedDownLetsTheSearchGoOn) {
    const CurvePointList points = Straight();
    const Vector3 position(0.0f, 0.0f, 15.0f);
    std::vector<int> asked;
    const auto notAtTwo = [&](const CurvePoint&, int i) {
        asked.push_back(i);
        return i != 2;
    };
    const std::optional<PieceBracket> found = FindForwardBracket(points, 0, position, notAtTwo);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->index, 2);
    EXPECT_FLOAT_EQ(found->fraction, 0.0f);
    EXPECT_EQ(asked, (std::vector<int>{2, 3}));

    EXPECT_FALSE(FindForwardBracket(points, 0, position, [](const CurvePoint&, int) { return false; }).has_value());
}

} // namespace
} // namespace curves
