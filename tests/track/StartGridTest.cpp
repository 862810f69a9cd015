/*
 * Checks where StartGrid places ships on a straight piece, either in rows counted from its start
 * or behind a given place. A row takes as many ships as width over gap allows, up to five, and the
 * slot number divided by that count gives the row. LateralOffset turns the slot into a distance to
 * the left of the centre line. SlotAt and SlotBehind return an empty optional when the place lies
 * off the piece.
 */
#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <track/StartGrid.h>

#include <gtest/gtest.h>

namespace track {
namespace {

using engine::Vector3;

// A straight start piece along +z, `width` wide (half each side), with a point every 10 units.
curves::CurveDefinition StraightPiece(float length, float width = 30.0f) {
    curves::CurveDefinition piece;
    // The end is included, so a length of 400 gives 41 points. Steps of ten add up exactly in a
    // float, so the last point is not lost to rounding.
    for (float z = 0.0f; z <= length; z += 10.0f) {
        piece.curvePoints.push_back(curves::MakeCurvePoint(
            curves::CurvePoint(10.0f, Vector3{0.0f, 0.0f, z}, Vector3{0.0f, 0.0f, 1.0f}, Vector3{0.0f, 1.0f, 0.0f},
                               0.5f * width, 0.5f * width, z, true, true, 0.0f)));
    }
    return piece;
}

TEST(StartGrid, RowsHoldWidthOverGapShipsAndNeverMoreThanFive) {
    // 30 / 7 is about 4.3, rounded down to 4; 300 / 7 would be 42 but is capped; 6 / 7 leaves no
    // room for a ship.
    EXPECT_EQ(StartGrid::ShipsPerRow(30.0f, 7.0f), 4);
    EXPECT_EQ(StartGrid::ShipsPerRow(300.0f, 7.0f), 5);
    EXPECT_EQ(StartGrid::ShipsPerRow(6.0f, 7.0f), 0);
}

TEST(StartGrid, ColumnsOfFourStaggeredOnEvenRows) {
    curves::CurveDefinition piece = StraightPiece(400.0f);
    const curves::CurvePoint& p = *piece.curvePoints.front();
    // Row 0 (even): 7 × (−2, −1, 0, 1) + 1.75 + 3.5; row 1 (odd) without the 3.5.
    const float expected[] = {-8.75f, -1.75f, 5.25f, 12.25f, -12.25f, -5.25f, 1.75f, 8.75f};
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        // The rows differ by 3.5, half the gap, and reach 12.25 at the widest, inside the half
        // width of 15.
        EXPECT_FLOAT_EQ(StartGrid::LateralOffset(slot, 4, 7.0f, p), expected[slot]);
    }
}

TEST(StartGrid, SlotsLieSixRowsInAlongThePieceAndJustAboveIt) {
    const StartGrid grid;
    curves::CurveDefinition piece = StraightPiece(400.0f);
    struct Row {
        int slot;
        Vector3 position;
    };
    // +x is right, so an offset to the left is −x.
    for (Row row : {Row{0, {8.75f, 0.3f, 120.0f}}, Row{3, {-12.25f, 0.3f, 120.0f}}, Row{4, {12.25f, 0.3f, 140.0f}},
                    Row{9, {1.75f, 0.3f, 160.0f}}}) {
        // Slot 9 is row 2, column 1: its offset of −1.75 gives x = 1.75, and z is (6 + 2) × 20 =
        // 160.
        SCOPED_TRACE(row.slot);
        std::optional<StartGrid::Slot> place = grid.SlotAt(piece, row.slot);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->row, row.slot / 4);
        EXPECT_NEAR(place->point->position.z, row.position.z, 1e-3f);
        EXPECT_NEAR((place->position - row.position).Magnitude(), 0.0f, 1e-3f);
    }
    EXPECT_FALSE(grid.SlotAt(StraightPiece(130.0f), 4)) << "the second row lies past the end of the piece";
    EXPECT_FALSE(grid.SlotAt(StraightPiece(400.0f, 6.0f), 0)) << "not one ship fits across";
    // Rows 10 apart with a gap of 5: 30 / 5 is six, cut to five, and 6 / 5 puts slot 6 in row 1.
    const StartGrid wide{10.0f, 5.0f};
    std::optional<StartGrid::Slot> tight = wide.SlotAt(piece, 6);
    ASSERT_TRUE(tight);
    EXPECT_NEAR(tight->point->position.z, 10.0f * (1 + StartGrid::kFirstGridRow), 1e-3f) << "five a row at most";
}

TEST(StartGrid, AFieldBehindAPlaceHasItsFirstShipInFrontOnTheMiddle) {
    const StartGrid grid;
    curves::CurveDefinition piece = StraightPiece(400.0f);
    struct Row {
        int slot;
        Vector3 position;
    };
    // Slot 0 alone at the place; the rest four a row behind it, staggered as on the grid.
    for (Row row : {Row{0, {0.0f, 0.3f, 250.0f}}, Row{1, {8.75f, 0.3f, 230.0f}}, Row{4, {-12.25f, 0.3f, 230.0f}},
                    Row{5, {12.25f, 0.3f, 210.0f}}}) {
        SCOPED_TRACE(row.slot);
        // A slot after the first takes the offset of the grid slot one lower: slot 5 uses that of
        // slot 4 and stands two rows back, at 250 − 2 × 20 = 210.
        std::optional<StartGrid::Slot> place = grid.SlotBehind(piece, 250.0f, row.slot);
        ASSERT_TRUE(place);
        EXPECT_NEAR((place->position - row.position).Magnitude(), 0.0f, 1e-3f);
    }
    EXPECT_TRUE(grid.SlotBehind(piece, 0.0f, 0)) << "the first ship may stand at the very start of the piece";
    // Slot 5 would stand at 30 − 40 = −10. The two ends are treated differently: a place at 0 is
    // accepted, one at the full 400 is not.
    EXPECT_FALSE(grid.SlotBehind(piece, 30.0f, 5)) << "the second row behind would lie before the piece";
    EXPECT_FALSE(grid.SlotBehind(piece, 400.0f, 0)) << "past the end of the piece";
}

} // namespace
} // namespace track
