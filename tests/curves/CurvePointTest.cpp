/*
 * Checks what a curve point derives from its inputs, how directions blend across the track's
 * width, and how points and their zone lists stay alive through handles. Points made as one batch
 * share a single handle count, and a point that borrows another's zones holds a handle of its own,
 * so the list outlives the handles it came from. The last test pins the state of a newly made
 * curve definition.
 */
#include "CurveTestSupport.h"

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>

#include <gtest/gtest.h>

namespace curves {
namespace {

using engine::Vector3;
using testing::ExpectNear;

// Left comes out as −x, so the left edge lies at x = −leftWidth and the right edge at x =
// rightWidth. `dist` and `cumDist` are 0 for every point made here.
CurvePoint Flat(float z, float leftWidth, float rightWidth) {
    return CurvePoint(0.0f, {0, 0, z}, Vector3::Forward(), Vector3::Up(), leftWidth, rightWidth, 0.0f, true, true,
                      0.0f);
}

TEST(CurvePointTest, ConstructorStoresValuesAndDerivesLeft) {
    CurvePoint point(0.5f, {1, 2, 3}, {0, 0, 2}, {0, 1, 0}, 4.0f, 6.0f, 7.0f, false, true, 0.25f);
    EXPECT_EQ(point.dist, 0.5f);
    // Not normalised: cross((0, 0, 2), +y) = (−2, 0, 0), pointing left.
    ExpectNear(point.tangent, {0, 0, 2});
    ExpectNear(point.left, {-2, 0, 0});
    ExpectNear(point.leftTangent, Vector3::Zero());
    ExpectNear(point.rightTangent, Vector3::Zero());
    EXPECT_FALSE(point.hasLeftBarriers);
    EXPECT_TRUE(point.hasRightBarriers);
    EXPECT_EQ(point.cumDist, 7.0f);
    EXPECT_EQ(point.curvature, 0.25f);
    EXPECT_TRUE(point.collisionZones().empty());
}

TEST(CurvePointTest, SideTangentsFollowTheEdgesAndVanishWhenEdgesCoincide) {
    // The track narrows on the left from 5 to 2 over 10 units; the right edge stays at x = 5.
    CurvePoint a = Flat(0, 5, 5);
    CurvePoint b = Flat(10, 2, 5);
    // Each side tangent runs from this point's edge to the same edge of the next point. On the
    // left that is (−5, 0, 0) to (−2, 0, 10), a difference of (3, 0, 10) before normalising.
    a.SetSideTangents(b);
    ExpectNear(a.leftTangent, Vector3{3, 0, 10}.Normalized());
    ExpectNear(a.rightTangent, {0, 0, 1});

    // Same position, same widths: both edges coincide.
    CurvePoint c = Flat(0, 5, 5);
    CurvePoint d = Flat(0, 5, 5);
    c.SetSideTangents(d);
    // An edge of zero length has no direction, and the result is a zero vector instead of a
    // division by zero.
    ExpectNear(c.leftTangent, Vector3::Zero());
    ExpectNear(c.rightTangent, Vector3::Zero());
}

TEST(CurvePointTest, AdjustedTangentBlendsBetweenEdgesAndClamps) {
    CurvePoint point = Flat(0, 4, 6);
    point.leftTangent = {0, 0, 1};
    point.rightTangent = {1, 0, 0};
    struct Case {
        float lateral;
        Vector3 expected;
    };
    // Lateral is counted from the left edge here, from 0 to the full width of 4 + 6 = 10, and
    // clamped outside. The blend is not normalised: halfway it is (0.5, 0, 0.5), about 0.71 long.
    const Case cases[] = {
        {-3.0f, {0, 0, 1}}, {0.0f, {0, 0, 1}}, {5.0f, {0.5f, 0, 0.5f}}, {10.0f, {1, 0, 0}}, {14.0f, {1, 0, 0}}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.lateral);
        ExpectNear(point.GetAdjustedTangent(row.lateral), row.expected);
    }
    // On a flat straight the adjusted up is `up` scaled by |left|.
    point.rightTangent = {0, 0, 1};
    ExpectNear(point.GetAdjustedUpVector(5.0f), {0, 1, 0});
}

TEST(CurvePointTest, ZeroWidthSurfaceGivesAnEdgeDirectionNotNaN) {
    CurvePoint point = Flat(0, 0, 0);
    point.leftTangent = {0, 0, 1};
    point.rightTangent = {1, 0, 0};
    // Dividing lateral 0 by a width of 0 would give NaN. The left edge's direction is returned
    // instead, and a positive lateral gives the right edge's.
    ExpectNear(point.GetAdjustedTangent(0.0f), {0, 0, 1});
    ExpectNear(point.GetAdjustedTangent(1.0f), {1, 0, 0});
}

TEST(CurvePointTest, ZoneCoversOpenLateralInterval) {
    CollisionZone zone{CollisionZone::AreaType::Ice, 2.0f, 3.0f};
    EXPECT_EQ(static_cast<int>(CollisionZone::AreaType::Boost), 0);
    EXPECT_EQ(static_cast<int>(CollisionZone::AreaType::Ice), 1);
    const std::pair<float, bool> cases[] = {
        {-2.0f, false}, {-1.999f, true}, {0.0f, true}, {2.999f, true}, {3.0f, false}};
    for (auto [offset, covered] : cases) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(zone.Covers(offset), covered);
    }
}

TEST(CurvePointTest, BatchHandlesShareOneLifetimeAndBorrowedZonesFollowTheOwner) {
    std::vector<CurvePoint> made;
    made.push_back(Flat(0, 1, 1));
    made.push_back(Flat(1, 1, 1));
    CurvePointList points = ShareCurvePointBatch(std::move(made));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].BatchHandleCount(), 2u);
    CurvePointPtr second = points[1];
    EXPECT_EQ(points[0].BatchHandleCount(), 3u);

    CurvePoint borrower = Flat(0.5f, 1, 1);
    // Borrowing takes a handle to the owner, which raises the batch count from 3 to 4.
    borrower.ShareCollisionZonesOf(points[0]);
    EXPECT_EQ(second.BatchHandleCount(), 4u);
    // The zone is added after borrowing, so the borrower can see it only by reading the owner's
    // list.
    points[0]->collisionZones().push_back({CollisionZone::AreaType::Boost, 1.0f, 1.0f});
    EXPECT_EQ(borrower.collisionZones().size(), 1u);
    EXPECT_TRUE(borrower.SharesCollisionZonesWith(*points[0]));

    // The borrower keeps the list's owner (and its batch) alive on its own (the sanitizer build would
    // report the zone list read below if it did not).
    points.clear();
    // Clearing the list gave up two handles and this gives up the third, so the borrower holds the
    // last one. An emptied handle reports a count of 0.
    second.reset();
    EXPECT_EQ(second.BatchHandleCount(), 0u);
    EXPECT_EQ(borrower.collisionZones().size(), 1u);
    EXPECT_EQ(borrower.collisionZones()[0].leftWidth, 1.0f);
}

TEST(CurvePointTest, HandlesCountCopiesAndMovesAndCompareByPoint) {
    std::vector<CurvePoint> made;
    made.push_back(Flat(0, 1, 1));
    made.push_back(Flat(1, 1, 1));
    CurvePointList points = ShareCurvePointBatch(std::move(made));
    CurvePointPtr copy = points[0];
    // A move hands the reference over: the count stays at 3, two in the list and one here, and the
    // source becomes null.
    CurvePointPtr moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(copy == nullptr);
    EXPECT_EQ(moved.BatchHandleCount(), 3u);
    EXPECT_TRUE(moved == points[0]);
    EXPECT_TRUE(moved != points[1]);
    // Both points belong to the same batch, so the handle gives up one reference and takes
    // another, and the count stays at 3.
    moved = points[1];
    EXPECT_EQ(moved.get(), points[1].get());
    EXPECT_EQ(moved.BatchHandleCount(), 3u);
    moved = nullptr;
    EXPECT_EQ(points[0].BatchHandleCount(), 2u);

    // A point made singly is a batch of its own, with one handle.
    CurvePointPtr single = MakeCurvePoint(Flat(2, 3, 4));
    EXPECT_EQ(single.BatchHandleCount(), 1u);
    EXPECT_EQ(single->leftWidth, 3.0f);
    EXPECT_TRUE(ShareCurvePointBatch({}).empty());
}

TEST(CurveDefinitionTest, NewDefinitionIsLayerZeroWithNoLinks) {
    CurveDefinition definition;
    EXPECT_EQ(definition.graphLayer, 0);
    EXPECT_FALSE(definition.isStartSegment);
    EXPECT_TRUE(definition.curvePoints.empty());
    EXPECT_TRUE(definition.childCurveDefinitions.empty());
    // Unset is distinct from an empty list: a new definition holds no jump children value at all.
    EXPECT_FALSE(definition.jumpChildrenDefinitions.has_value());
    EXPECT_EQ(definition.barrierMesh, nullptr);
    EXPECT_EQ(definition.Uid, 0);
}

} // namespace
} // namespace curves
