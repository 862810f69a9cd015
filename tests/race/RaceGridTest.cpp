/*
 * Checks where the race controller places grid points along a start piece. A synthetic straight
 * track is passed to GetStartPosition with an index, and the z of the returned point shows the
 * distance along the piece. The results fit 20 units per index, measured from the start of the
 * piece.
 */
#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/World.h>
#include <race/RaceController.h>

#include <gtest/gtest.h>

#include <memory>

namespace race {
namespace {

using engine::Vector3;

// A straight start piece along +z, 30 wide (15 each side), with a point every 10 units.
curves::CurveDefinition StraightPiece(float length) {
    curves::CurveDefinition piece;
    // The end is included, so a length of 400 gives 41 points, from z = 0 to z = 400.
    for (float z = 0.0f; z <= length; z += 10.0f) {
        piece.curvePoints.push_back(
            curves::MakeCurvePoint(curves::CurvePoint(10.0f, Vector3{0.0f, 0.0f, z}, Vector3{0.0f, 0.0f, 1.0f},
                                                      Vector3{0.0f, 1.0f, 0.0f}, 15.0f, 15.0f, z, true, true, 0.0f)));
    }
    return piece;
}

TEST(RaceGrid, FirstRowLiesOneHundredTwentyAlongTheStartPiece) {
    engine::World world;
    engine::GameObject* object = engine::GameObject::Create("Race");
    auto* race = object->AddComponent<RaceController>();
    curves::CurveDefinition piece = StraightPiece(400.0f);
    curves::CurvePointPtr first = race->GetStartPosition(piece, 6);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->position.z, 120.0f, 1e-3f);
    curves::CurvePointPtr later = race->GetStartPosition(piece, 7);
    ASSERT_NE(later, nullptr);
    EXPECT_NEAR(later->position.z, 140.0f, 1e-3f);
    EXPECT_NEAR(race->GetStartPosition(piece, 0)->position.z, 0.0f, 1e-3f);
    // Index 6 needs 120 units of track and this piece ends at 100, so callers must be ready for a
    // null result.
    EXPECT_EQ(race->GetStartPosition(StraightPiece(100.0f), 6), nullptr) << "a piece too short has no grid point";
}

} // namespace
} // namespace race
