/*
 * Builds single pieces with TrackBuilder and inspects the curve, barriers, collision meshes and
 * landing body that come out. BuildTrackFromCurves samples the segments, lays them end to end and
 * joins their points into one curve definition, so it has to run before that definition or a
 * segment's own is read. GetFirstCurvePoint also works on a piece that has not been built. A
 * second build must reuse what the first one attached, which two of the tests check by building
 * twice.
 */
#include "TrackFixture.h"

#include <engine/log/Log.h>
#include <engine/physics/Rigidbody.h>
#include <engine/render/MeshFilter.h>
#include <mesh/BarrierMesh.h>
#include <mesh/CollisionMesh.h>
#include <track/CarTrackCollisionHandler.h>

#include <gtest/gtest.h>

#include <cmath>

namespace track {
namespace {

using engine::Vector3;

class TrackBuilderTest : public testing::TrackFixture {};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(TrackBuilderTest, OneStraightBuildsAFivePointPieceWithBarriersAndALandingBody) {
    MasterTrackBuilder* master = Master();
    TrackBuilder* piece = Piece(master, "start", true);
    Straight(piece, 120.0f, 10.0f);
    engine::LogCapture log;
    piece->BuildTrackFromCurves(20.0f);

    curves::CurveDefinition* definition = piece->GetCurveDefinition();
    ASSERT_NE(definition, nullptr);
    // Four steps of 30 cover the 120, and the closing point makes five.
    ASSERT_EQ(definition->curvePoints.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // dist is a fraction of the piece's length and cumDist the length itself: the middle point
        // has 0.5 and 60.
        EXPECT_FLOAT_EQ(definition->curvePoints[i]->dist, 0.25f * static_cast<float>(i));
        EXPECT_NEAR(definition->curvePoints[i]->cumDist, 30.0f * static_cast<float>(i), 1e-3f);
        EXPECT_EQ(definition->curvePoints[i]->leftWidth, 5.0f);
    }
    EXPECT_EQ(definition->Uid, piece->GetInstanceID());
    EXPECT_TRUE(log.Contains("Combined curve definition: "));

    // Barriers from the piece re-sampled every 10 units: 13 points, 4 ribbon vertices each.
    auto* barriers = piece->GetComponent<mesh::BarrierMesh>();
    ASSERT_NE(barriers, nullptr);
    EXPECT_EQ(definition->barrierMesh, barriers);
    // The ribbon hangs on a child named "left_barrier", not on the piece that holds the
    // BarrierMesh.
    const auto& ribbon = piece->transform().Find("left_barrier")->gameObject().GetComponent<engine::MeshFilter>()->mesh;
    EXPECT_EQ(ribbon->vertexCount(), 13 * 4);

    auto* handler = piece->GetComponent<CarTrackCollisionHandler>();
    ASSERT_NE(handler, nullptr);
    auto* body = piece->GetComponent<engine::Rigidbody>();
    ASSERT_EQ(handler->Body(), body);
    // Kinematic and without gravity, the body stays where the track was laid while it still takes
    // part in collisions.
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(body->CollisionDetection(), engine::Rigidbody::CollisionDetectionMode::Continuous);
}

TEST_F(TrackBuilderTest, ChainedSegmentsShareTheirJunctionPointAndContinueEachOther) {
    MasterTrackBuilder* master = Master();
    TrackBuilder* piece = Piece(master, "start", true);
    Curve* bend = Bend(piece, 100.0f, 90.0f);
    Curve* straight = Straight(piece, 100.0f);
    piece->BuildTrackFromCurves(20.0f);

    const auto& points = piece->GetCurveDefinition()->curvePoints;
    const std::size_t bendCount = bend->GetCurveDef()->curvePoints.size();
    const std::size_t straightCount = straight->GetCurveDef()->curvePoints.size();
    // The bend's end and the straight's start are the same place, so the piece holds one point
    // there and the sum is one less.
    EXPECT_EQ(points.size(), bendCount + straightCount - 1);
    // The bend turns right onto +x; the straight carries on from its end.
    ExpectNear(points.front()->position, {0, 0, 0});
    // A quarter turn of radius 100 from the origin ends 100 ahead and 100 to the right; the
    // straight then adds 100 in x.
    ExpectNear(bend->GetCurveDef()->curvePoints.back()->position, {100, 0, 100}, 0.05f);
    ExpectNear(points.back()->position, {200, 0, 100}, 0.05f);
    ExpectNear(points.back()->tangent, {1, 0, 0});
    // The segments hold the very points of the piece, with piece-wide distances.
    EXPECT_EQ(straight->GetCurveDef()->curvePoints.back(), points.back());
    EXPECT_FLOAT_EQ(points.back()->dist, 1.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The loop crosses the junction, so it also catches a straight that starts far from the
        // bend's end.
        EXPECT_LE(Vector3::Distance(points[i - 1]->position, points[i]->position), 50.0f + 1e-3f);
    }
}

TEST_F(TrackBuilderTest, RebuildingCountsVersionsAndReusesEachSegmentsCollisionMesh) {
    MasterTrackBuilder* master = Master();
    TrackBuilder* piece = Piece(master, "start", true);
    Curve* first = Straight(piece, 60.0f);
    Curve* second = Straight(piece, 40.0f);
    // Compared as a difference, so the test does not depend on the version a new piece starts
    // with.
    const int before = piece->GetVersion();
    piece->BuildTrackFromCurves(20.0f);
    piece->BuildTrackFromCurves(20.0f);
    EXPECT_EQ(piece->GetVersion(), before + 2);
    for (Curve* segment : {first, second}) {
        // Two builds and still one mesh: a second one would leave the colliders of the earlier
        // surface under the new one.
        EXPECT_EQ(segment->gameObject().GetComponentsInChildren<mesh::CollisionMesh>().size(), 1u);
        EXPECT_EQ(segment->GetCollisionMesh()->transform().ChildCount(), 1) << "one holder";
    }
}

TEST_F(TrackBuilderTest, BarrierFlagsOfASegmentReachEveryPointOfThePiece) {
    MasterTrackBuilder* master = Master();
    TrackBuilder* piece = Piece(master, "start", true);
    Curve* open = Straight(piece, 120.0f);
    // Set before the build, which copies the segment's flags to its points.
    open->HasLeftBarriers = false;
    Straight(piece, 60.0f);
    piece->BuildTrackFromCurves(20.0f);
    const auto& points = piece->GetCurveDefinition()->curvePoints;
    // The segment's own last point is included and has no left barrier, though the piece uses the
    // next segment's point at that spot.
    for (const auto& point : open->GetCurveDef()->curvePoints) {
        EXPECT_FALSE(point->hasLeftBarriers);
        EXPECT_TRUE(point->hasRightBarriers);
    }
    // The junction keeps the second segment's first point, which has both barriers.
    EXPECT_FALSE(points[3]->hasLeftBarriers);
    // With points 30 apart, the 120-long segment supplies indices 0 to 3 and index 4 is the
    // junction.
    EXPECT_TRUE(points[4]->hasLeftBarriers);
}

TEST_F(TrackBuilderTest, FirstCurvePointIsFreshlyBuiltInTheSegmentsOwnFrame) {
    MasterTrackBuilder* master = Master();
    TrackBuilder* piece = Piece(master, "fork");
    Bend(piece, -80.0f, 45.0f, 14.0f);
    // The move must not show in the result, which is given in the segment's own frame and so
    // starts at the origin.
    piece->transform().SetPosition({300, 20, 0});
    engine::LogCapture log;
    // Nothing has been built, so the point has to be made during this call from the segment's
    // components.
    curves::CurvePointPtr first = piece->GetFirstCurvePoint();
    EXPECT_TRUE(log.Contains("Getting first curve point in: fork"));
    ASSERT_NE(first, nullptr);
    ExpectNear(first->position, {0, 0, 0});
    ExpectNear(first->tangent, {0, 0, 1});
    ExpectNear(first->up, {0, 1, 0});
    // The width of 14 is split evenly, 7 to either side.
    EXPECT_EQ(first->leftWidth, 7.0f);
    EXPECT_EQ(first->rightWidth, 7.0f);
}

TEST_F(TrackBuilderTest, AnExplicitRotationSetsTheUpOfEveryPoint) {
    MasterTrackBuilder* master = Master();
    TrackBuilder* piece = Piece(master, "start", true);
    Curve* segment = Straight(piece, 100.0f);
    engine::GameObject* from = engine::GameObject::Create("from", &master->transform());
    engine::GameObject* to = engine::GameObject::Create("to", &master->transform());
    // A quarter turn about +z carries up from (0, 1, 0) to (−1, 0, 0), which the last point must
    // show.
    to->transform().SetRotation(engine::Quaternion::AngleAxis(90.0f, Vector3::Forward()));
    // The segment also ends up with an identity profile, as the count at the end shows, and the
    // explicit one has to win over it.
    auto* rotation = segment->gameObject().AddComponent<curves::RotationExplicit>();
    rotation->startRotation = &from->transform();
    rotation->endRotation = &to->transform();
    piece->BuildTrackFromCurves(20.0f);
    const auto& points = segment->GetCurveDef()->curvePoints;
    ExpectNear(points.front()->up, {0, 1, 0});
    ExpectNear(points.back()->up, {-1, 0, 0});
    // left is derived from tangent and up, so it rolls with them: +z crossed with −x gives (0, −1,
    // 0) at the end.
    ExpectNear(points.back()->left, Vector3::Cross(points.back()->tangent, points.back()->up));
    // Rebuilding does not pile up identity roll profiles.
    piece->BuildTrackFromCurves(20.0f);
    EXPECT_EQ(segment->gameObject().GetComponents<curves::RotationIdentity>().size(), 1u);
}

} // namespace
} // namespace track
