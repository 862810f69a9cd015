/*
 * Turns a slot number into a place on the track: the number gives a row and a column, the row a
 * distance along the piece, and the column a sideways offset from the interpolated point there.
 * SlotAt counts rows forward from the start of the piece, SlotBehind backward from a given
 * distance; both return nothing when no ship fits or the distance lies off the piece.
 */
#include <curves/FormulaicCurveUtils.h>
#include <engine/math/Mathf.h>
#include <track/StartGrid.h>

#include <algorithm>

namespace track {

int StartGrid::ShipsPerRow(float width, float gaps) {
    return engine::Mathf::FloorToCount(width / gaps, kMaxShipsPerRow);
}

float StartGrid::LateralOffset(int slot, int perRow, float gaps, const curves::CurvePoint& p) {
    const int row = slot / perRow;
    const int column = (slot - row * perRow) - perRow / 2;
    // Even rows move half a gap sideways to stagger the grid, and the quarter gap balances that
    // about the centre. With perRow 4 and gaps 10, slot 0 is at -12.5 and slot 7 at 12.5, before
    // the shift for unequal widths.
    return gaps * static_cast<float>(column) + (row % 2 == 0 ? gaps * 0.5f : 0.0f) + gaps * 0.25f +
           (p.leftWidth - p.rightWidth) * 0.5f;
}

curves::CurvePointPtr StartGrid::PointAtDistance(const curves::CurveDefinition& piece, float distance) {
    const curves::CurvePointList& points = piece.curvePoints;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The strict comparison means the very end of the piece yields null. Between points at 40
        // and 60, distance 45 gives fraction 0.25.
        if (points[i]->cumDist > distance) {
            const curves::CurvePoint& before = *points[i - 1];
            const float fraction = (distance - before.cumDist) / (points[i]->cumDist - before.cumDist);
            return curves::FormulaicCurveUtils::InterpolateBetweenTwoPoints(points[i - 1], points[i], fraction);
        }
    }
    return nullptr;
}

int StartGrid::ShipsPerRow(const curves::CurveDefinition& startPiece) const {
    if (startPiece.curvePoints.empty()) {
        return 0;
    }
    const curves::CurvePoint& first = *startPiece.curvePoints.front();
    return ShipsPerRow(first.leftWidth + first.rightWidth, lateralGaps);
}

std::optional<StartGrid::Slot> StartGrid::SlotAt(const curves::CurveDefinition& startPiece, int slot) const {
    const int perRow = ShipsPerRow(startPiece);
    if (perRow <= 0) {
        return std::nullopt;
    }
    Slot place;
    place.row = slot / perRow;
    place.point = PointAtDistance(startPiece, gapBetweenRows * static_cast<float>(place.row + kFirstGridRow));
    if (!place.point) {
        return std::nullopt;
    }
    const curves::CurvePoint& p = *place.point;
    place.position = p.position + p.left * LateralOffset(slot, perRow, lateralGaps, p) + p.up * kHeightAboveTrack;
    return place;
}

std::optional<StartGrid::Slot> StartGrid::SlotBehind(const curves::CurveDefinition& piece, float distance,
                                                     int slot) const {
    const int perRow = ShipsPerRow(piece);
    if (perRow <= 0) {
        return std::nullopt;
    }
    Slot place;
    // Slot 0 has the front row to itself; with perRow 4, slots 1 to 4 form row 1 and slot 5 opens
    // row 2.
    place.row = slot == 0 ? 0 : 1 + (slot - 1) / perRow;
    const float along = distance - gapBetweenRows * static_cast<float>(place.row);
    place.point = along >= 0.0f ? PointAtDistance(piece, along) : nullptr;
    if (!place.point) {
        return std::nullopt;
    }
    const curves::CurvePoint& p = *place.point;
    const float lateral =
        slot == 0 ? (p.leftWidth - p.rightWidth) * 0.5f : LateralOffset(slot - 1, perRow, lateralGaps, p);
    place.position = p.position + p.left * lateral + p.up * kHeightAboveTrack;
    return place;
}

} // namespace track
