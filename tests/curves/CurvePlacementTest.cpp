/*
 * Checks how sampled curve segments are placed end to end, turned from local into world space,
 * joined into one piece, interpolated, respaced and looked up by distance and lateral offset.
 * Segments go through a fixed sequence: sampling gives local points, placement sets the next
 * object's transform from the previous one, conversion moves the points through that transform,
 * and combining joins the converted lists. Points are held by shared handles, so changes made by
 * conversion and combining show in other lists holding the same points. The interpolation, spacing
 * and lookup tests build points by hand on the z axis, where z equals the running distance.
 */
#include "CurveTestSupport.h"

#include <curves/FormulaicCurveUtils.h>
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>

#include <gtest/gtest.h>

#include <limits>

namespace curves {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using testing::ExpectNear;
using Utils = FormulaicCurveUtils;

// The point faces +z with up +y, so the constructor derives a left of −x. z and `cumDist` are
// passed separately, and a caller that looks points up by distance has to keep them in step.
// `dist` stays 0.
CurvePointPtr PointAt(float z, float cumDist, float leftWidth = 5.0f, float rightWidth = 5.0f) {
    return MakeCurvePoint(CurvePoint(0.0f, Vector3{0, 0, z}, Vector3::Forward(), Vector3::Up(), leftWidth, rightWidth,
                                     cumDist, true, true, 0.0f));
}

// The width is split evenly, so 10 gives 5 on either side, and no roll is applied. The points come
// back in the curve's local space and still need placing and converting.
CurveDefinitionPtr Sample(const IFormulaicCurve& curve, float width) {
    WidthFixed profile;
    profile.width = width;
    RotationIdentity roll;
    auto definition = std::make_shared<CurveDefinition>();
    definition->curvePoints = Utils::ComputeAllVectors(curve, roll, profile);
    return definition;
}

TEST(CurvePlacementTest, NextSegmentLinesUpItsRightEdge) {
    engine::World world;
    engine::GameObject* first = engine::GameObject::Create("straight");
    engine::GameObject* second = engine::GameObject::Create("circle");
    Straight straight;
    straight.length = 100;
    Circle circle;
    circle.radius = 100;
    circle.degrees = 90;
    CurveDefinitionPtr a = Sample(straight, 10);
    CurveDefinitionPtr b = Sample(circle, 16);

    Utils::PlaceAfterCurve(first->transform(), *a, second->transform(), *b);
    // Right widths 5 then 8: the circle moves 3 units along the straight's left.
    ExpectNear(second->transform().Position(), {-3, 0, 100});
    ExpectNear(second->transform().Forward(), Vector3::Forward());

    Utils::ConvertLocalCurveDefinitionToGlobal(first->transform(), *a);
    Utils::ConvertLocalCurveDefinitionToGlobal(second->transform(), *b);
    const CurvePoint& last = *a->curvePoints.back();
    const CurvePoint& next = *b->curvePoints.front();
    // The right edge is the position minus left times rightWidth. With left at −x the straight
    // ends at 0 + 5 and the circle starts at −3 + 8, so both edges lie at x = 5 although the
    // centre lines are 3 apart.
    ExpectNear(last.position - last.left * last.rightWidth, next.position - next.left * next.rightWidth);
}

// The first object is moved and rotated, so the second transform has to combine that pose with the
// pose at the end of the helix. Both segments are 10 wide, which leaves no sideways shift, so the
// centre positions can be compared directly.
TEST(CurvePlacementTest, PlacedSegmentContinuesATurnedPreviousFrame) {
    engine::World world;
    engine::GameObject* first = engine::GameObject::Create("first");
    first->transform().SetPositionAndRotation({10, 5, -20}, Quaternion::Euler(10, 60, 0));
    engine::GameObject* second = engine::GameObject::Create("second");
    Helix helix;
    helix.degrees = 200;
    Circle circle;
    circle.radius = -80;
    circle.degrees = 120;
    CurveDefinitionPtr a = Sample(helix, 10);
    CurveDefinitionPtr b = Sample(circle, 10);

    // Placement takes the transforms together with local points, so it has to run before the
    // conversions. Points already in world space would have the first transform applied to them
    // twice.
    Utils::PlaceAfterCurve(first->transform(), *a, second->transform(), *b);
    Utils::ConvertLocalCurveDefinitionToGlobal(first->transform(), *a);
    Utils::ConvertLocalCurveDefinitionToGlobal(second->transform(), *b);
    const CurvePoint& last = *a->curvePoints.back();
    const CurvePoint& next = *b->curvePoints.front();
    // Rounding grows with the size of the coordinates while directions stay near unit length,
    // hence the wider tolerance for the position.
    ExpectNear(next.position, last.position, 1e-3f);
    ExpectNear(next.tangent, last.tangent, 1e-4f);
    // The frame matches up to the part of up orthogonal to the tangent.
    ExpectNear(Vector3::ProjectOnPlane(next.up, next.tangent).Normalized(),
               Vector3::ProjectOnPlane(last.up, last.tangent).Normalized(), 1e-4f);
}

TEST(CurvePlacementTest, ConversionMovesSharedPointsInPlace) {
    engine::World world;
    engine::GameObject* segment = engine::GameObject::Create("segment");
    segment->transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    auto definition = std::make_shared<CurveDefinition>();
    definition->curvePoints = {PointAt(0, 0), PointAt(10, 10)};
    // Side tangents start at zero, and a rotated zero shows nothing, so one is set by hand to
    // prove that conversion turns them too.
    definition->curvePoints[0]->leftTangent = Vector3::Forward();
    // Copying the list copies handles, not points. The alias sees the conversion only because it
    // writes into the existing points instead of replacing them.
    CurvePointList alias = definition->curvePoints;

    Utils::ConvertLocalCurveDefinitionToGlobal(segment->transform(), *definition);
    // Yaw 90° turns +z onto +x and the left (−x) onto +z.
    ExpectNear(alias[1]->position, {11, 2, 3});
    ExpectNear(alias[1]->tangent, Vector3::Right());
    ExpectNear(alias[1]->left, Vector3::Forward());
    ExpectNear(alias[0]->leftTangent, Vector3::Right());
    EXPECT_EQ(alias[1]->cumDist, 10.0f);

    CurvePointPtr global = Utils::GetGlobalCurvePointFromLocal(segment->transform(), *PointAt(10, 7));
    ExpectNear(global->position, {11, 2, 3});
    ExpectNear(global->left, Vector3::Forward());
    EXPECT_EQ(global->cumDist, 7.0f);
    ExpectNear(global->leftTangent, Vector3::Zero());
    EXPECT_TRUE(global->collisionZones().empty());
}

TEST(CurvePlacementTest, CombiningDropsOnePointPerCoincidentJunction) {
    engine::World world;
    std::vector<engine::GameObject*> objects;
    std::vector<CurveDefinitionPtr> segments;
    Straight straight;
    // The sampler splits chords longer than 50, so each straight becomes four chords of 30 with
    // five points at 0, 30, 60, 90 and 120.
    straight.length = 120;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(engine::GameObject::Create("segment"));
        segments.push_back(Sample(straight, 10));
        // Order matters: segment i is put after segment i − 1, whose own transform must be final
        // by then.
        if (i > 0) {
            Utils::PlaceAfterCurve(objects[i - 1]->transform(), *segments[i - 1], objects[i]->transform(),
                                   *segments[i]);
        }
    }
    // Conversion waits for a second loop because placing a segment still needs the previous one's
    // points in local form.
    for (int i = 0; i < 3; ++i) {
        Utils::ConvertLocalCurveDefinitionToGlobal(objects[i]->transform(), *segments[i]);
    }
    CurveDefinitionPtr piece = Utils::CombineCurveDefinitions(segments);
    ASSERT_EQ(piece->curvePoints.size(), 3u * 5u - 2u);
    // The next segment's first point stays, the previous segment's last point goes.
    EXPECT_EQ(piece->curvePoints[4], segments[1]->curvePoints[0]);
    // The junction point is left out of the combined list only; the segment's own list keeps all
    // five.
    EXPECT_EQ(segments[0]->curvePoints.size(), 5u);
    for (std::size_t i = 0; i < piece->curvePoints.size(); ++i) {
        SCOPED_TRACE(i);
        // Twelve chords of 30 make 360, so point 5 has cumDist 150 and dist 150/360 = 5/12.
        EXPECT_NEAR(piece->curvePoints[i]->dist, static_cast<float>(i) / 12.0f, 1e-5f);
        EXPECT_NEAR(piece->curvePoints[i]->cumDist, 30.0f * static_cast<float>(i), 1e-3f);
    }
    // Piece-wide values are written into the segments' own points.
    EXPECT_NEAR(segments[2]->curvePoints.back()->cumDist, 360.0f, 1e-3f);
    EXPECT_EQ(piece->graphLayer, 0);
    EXPECT_FALSE(piece->isStartSegment);
    EXPECT_EQ(piece->Uid, 0);
}

TEST(CurvePlacementTest, InterpolationClampsNormalisesAndSharesZones) {
    CurvePointPtr p1 = PointAt(0, 0, 4, 6);
    // Set after construction, so the length of 2 does not reach `left`, which is already derived.
    // It tells a normalised result from a copied one.
    p1->tangent = {0, 0, 2};
    p1->collisionZones().push_back({CollisionZone::AreaType::Boost, 1, 1});
    CurvePointPtr p2 = PointAt(10, 10, 8, 2);
    p2->tangent = Vector3::Right();
    p2->hasLeftBarriers = false;

    // −0.5 clamps to 0, so position, width and cumDist are those of p1.
    CurvePointPtr low = Utils::InterpolateBetweenTwoPoints(p1, p2, -0.5f);
    ExpectNear(low->position, Vector3::Zero());
    ExpectNear(low->tangent, Vector3::Forward());
    EXPECT_EQ(low->leftWidth, 4.0f);
    EXPECT_EQ(low->cumDist, 0.0f);
    // p1 has a left barrier and p2 has none. The result has none even at fraction 0, so the flag
    // does not simply follow the nearer end.
    EXPECT_FALSE(low->hasLeftBarriers);
    EXPECT_TRUE(low->SharesCollisionZonesWith(*p1));

    // The caller-owned form: what the ship physics does every step.
    CurvePoint reused(0, {}, {}, {}, 0, 0, 0, true, true, 0);
    // One object is filled twice and must hold only the second result; leftovers from 0.25 would
    // show as z = 7.5 and leftWidth 7.
    for (float fraction : {0.25f, 0.5f}) {
        Utils::InterpolateBetweenTwoPoints(p2, p1, fraction, reused);
    }
    ExpectNear(reused.position, {0, 0, 5});
    // The tangents are blended before normalising: halfway between (1, 0, 0) and (0, 0, 2) is
    // (0.5, 0, 1).
    ExpectNear(reused.tangent, Vector3{0.5f, 0, 1}.Normalized());
    ExpectNear(reused.left, Vector3::Cross(reused.tangent, reused.up));
    EXPECT_EQ(reused.leftWidth, 6.0f);
    EXPECT_TRUE(reused.SharesCollisionZonesWith(*p2));
    // The zone list is borrowed from the first argument, here p2, so a zone added later appears in
    // the result. A copy would still be empty.
    p2->collisionZones().push_back({CollisionZone::AreaType::Ice, 2, 2});
    EXPECT_EQ(reused.collisionZones().size(), 1u);
}

TEST(CurvePlacementTest, EquidistantSpacingDividesTheLengthEvenly) {
    CurvePointList points = {PointAt(0, 0), PointAt(10, 10), PointAt(25, 25)};
    struct Case {
        float spacing;
        std::vector<float> cumDists;
    };
    // The step is stretched to fit: 25 holds 2.5 spacings of 10 and gets two steps of 12.5. A
    // spacing of 30 does not fit once, which leaves just the two ends.
    const Case cases[] = {{10.0f, {0, 12.5f, 25}}, {30.0f, {0, 25}}, {5.0f, {0, 5, 10, 15, 20, 25}}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.spacing);
        CurvePointList resampled = Utils::GenerateEquidistantPoints(points, row.spacing);
        ASSERT_EQ(resampled.size(), row.cumDists.size());
        EXPECT_EQ(resampled.front(), points.front());
        EXPECT_EQ(resampled.back(), points.back());
        for (std::size_t i = 0; i < resampled.size(); ++i) {
            EXPECT_NEAR(resampled[i]->cumDist, row.cumDists[i], 1e-4f);
            EXPECT_NEAR(resampled[i]->position.z, row.cumDists[i], 1e-4f);
        }
    }
    // Six steps of 100/6 add up to just below 100: the sixth target makes a point right next to Last,
    // and both stay.
    CurvePointList hundred = {PointAt(0, 0), PointAt(100, 100)};
    CurvePointList six = Utils::GenerateEquidistantPoints(hundred, 100.0f / 6.0f);
    // Index 0 is the first point, 1 to 6 are made and 7 is the last, one more than an exact sum
    // would give.
    ASSERT_EQ(six.size(), 8u);
    EXPECT_NEAR(six[6]->cumDist, 100.0f, 1e-4f);
    EXPECT_LT(six[6]->cumDist, 100.0f);
    EXPECT_EQ(six[7], hundred.back());

    engine::LogCapture log;
    EXPECT_EQ(Utils::GenerateEquidistantPoints(points, 0.0f).size(), 2u);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
}

// A length that would need billions of points at its spacing gets the most there may be, spaced wider.
TEST(CurvePlacementTest, EquidistantPointsAreBoundedForHugeLengths) {
    // 1e30 and the largest float exceed the range of a 64-bit integer, and converting them to one
    // is undefined in C++, so the limit has to apply before any such conversion.
    for (float length : {1e8f, 1e30f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(length);
        CurvePointList points = {PointAt(0, 0), PointAt(length, length)};
        engine::LogCapture log;
        CurvePointList resampled = Utils::GenerateEquidistantPoints(points, 1.0f);
        // About that many: the steps are added up in floats, which round at such lengths.
        EXPECT_NEAR(static_cast<double>(resampled.size()), Utils::kMaxEquidistantPoints,
                    0.01 * Utils::kMaxEquidistantPoints);
        EXPECT_EQ(resampled.back(), points.back());
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
    }
}

TEST(CurvePlacementTest, LateralLookupsAlongLeftAndOutOfRange) {
    CurvePointList points = {PointAt(0, 0, 4, 6), PointAt(10, 10, 4, 6), PointAt(20, 20, 4, 6)};
    // Zero offsets: P + left·lateral for lateral in [−leftWidth, rightWidth], clamped outside.
    struct Case {
        float lateral;
        float distance;
        Vector3 expected;
    };
    const Case cases[] = {{0, 5, {0, 0, 5}}, {3, 15, {-3, 0, 15}}, {-4, 10, {4, 0, 10}}, {9, 0, {-6, 0, 0}}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.lateral);
        ExpectNear(Utils::GetWorldPointFromDistanceLat(points, row.lateral, row.distance, {}, {}, SideEnum::Top),
                   row.expected);
    }
    // The offset is scaled by the fraction, then x runs along left and y along up: half of (2, 4)
    // is (1, 2), giving x = 4 − 1 and y = 2. The fraction of 2 in the next call clamps to 1.
    ExpectNear(Utils::GetPointAB(*points[0], 0.5f, {2, 4}, {}, SideEnum::Left), {4 - 1, 2, 0});
    ExpectNear(Utils::GetPointAB(*points[0], 2.0f, {2, 4}, {}, SideEnum::Right), {-6 - 2, 4, 0});
    // Lateral 0 lies 4 of 10 units across from −4 to 6, so the height is 1 + 0.4 · (3 − 1) = 1.8.
    ExpectNear(Utils::GetPointABTop(*points[0], 0, {0, 1}, {0, 3}), {0, 1.8f, 0});

    engine::LogCapture log;
    // Distance 30 is past the end at 20: the lookup answers with the last point and logs one
    // error.
    ExpectNear(Utils::GetWorldPointFromDistanceLat(points, 0, 30, {}, {}, SideEnum::Bottom), {0, 0, 20});
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "Vertex point outside of Curve: 30"), 1);
}

} // namespace
} // namespace curves
