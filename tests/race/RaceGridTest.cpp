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
    for (float z = 0.0f; z <= length; z += 10.0f) {
        piece.curvePoints.push_back(
            curves::MakeCurvePoint(curves::CurvePoint(10.0f, Vector3{0.0f, 0.0f, z}, Vector3{0.0f, 0.0f, 1.0f},
                                                      Vector3{0.0f, 1.0f, 0.0f}, 15.0f, 15.0f, z, true, true, 0.0f)));
    }
    return piece;
}

TEST(RaceGrid, RowsHoldWidthOverGapShipsAndNeverMoreThanFive) {
    EXPECT_EQ(RaceController::ShipsPerRow(30.0f, 7.0f), 4);
    EXPECT_EQ(RaceController::ShipsPerRow(300.0f, 7.0f), 5);
    EXPECT_EQ(RaceController::ShipsPerRow(6.0f, 7.0f), 0);
}

TEST(RaceGrid, ColumnsOfFourStaggeredOnEvenRows) {
    curves::CurveDefinition piece = StraightPiece(400.0f);
    const curves::CurvePoint& p = *piece.curvePoints.front();
    // Row 0 (even): 7 × (−2, −1, 0, 1) + 1.75 + 3.5; row 1 (odd) without the 3.5.
    const float expected[] = {-8.75f, -1.75f, 5.25f, 12.25f, -12.25f, -5.25f, 1.75f, 8.75f};
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FLOAT_EQ(RaceController::GridLateralOffset(slot, 4, 7.0f, p), expected[slot]);
    }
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
    EXPECT_EQ(race->GetStartPosition(StraightPiece(100.0f), 6), nullptr) << "a piece too short has no grid point";
}

} // namespace
} // namespace race
