#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/math/Vector3.h>

#include <optional>

namespace track {

// The staggered grid on a track's start piece, the one place that says where the ships of a race start:
// rows `gapBetweenRows` apart from the sixth row along the piece, ships `lateralGaps` apart across it,
// as many a row as fit across the piece's first point but never more than five, every even row shifted
// by half a gap. Slot 0 lies in the row nearest the start of the piece, so the ships in the first slots
// start at the back of the field.
struct StartGrid {
    static constexpr float kGapBetweenRows = 20.0f;
    static constexpr float kLateralGaps = 7.0f;
    static constexpr int kMaxShipsPerRow = 5;
    // The first row lies this many row gaps along the start piece.
    static constexpr int kFirstGridRow = 6;
    // A grid position lies this far above the surface.
    static constexpr float kHeightAboveTrack = 0.3f;

    struct Slot {
        // The point of the slot's row, interpolated on the start piece.
        curves::CurvePointPtr point;
        engine::Vector3 position;
        int row = 0;
    };

    float gapBetweenRows = kGapBetweenRows;
    float lateralGaps = kLateralGaps;

    // Ships per row on a start piece `width` wide: width / gaps truncated, at most five (0 when narrower
    // than one gap).
    static int ShipsPerRow(float width, float lateralGaps);
    // The sideways offset of `slot` (positive to the left of the centre line) at its row's point `p`.
    static float LateralOffset(int slot, int perRow, float lateralGaps, const curves::CurvePoint& p);
    // A new point interpolated `distance` along the piece; null when the piece is not that long.
    static curves::CurvePointPtr PointAtDistance(const curves::CurveDefinition& piece, float distance);

    // Ships per row on `startPiece`, measured at its first point.
    int ShipsPerRow(const curves::CurveDefinition& startPiece) const;
    // Where grid slot `slot` lies on `startPiece`; none when the piece is too short for its row or too
    // narrow for one ship.
    std::optional<Slot> SlotAt(const curves::CurveDefinition& startPiece, int slot) const;
    // A field lined up at a place part way along `piece` instead: slot 0 on the middle of the surface
    // `distance` along it, the other slots in staggered rows behind it (row 1 one gap back). None when the
    // slot's row would lie before the start of the piece or not one ship fits across.
    std::optional<Slot> SlotBehind(const curves::CurveDefinition& piece, float distance, int slot) const;
};

} // namespace track
