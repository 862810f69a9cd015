#pragma once

#include <curves/CurveDefinition.h>

namespace track {

class TrackBuilder;

// The built piece that a piece of furniture (an object, a pad) stands on, kept from one positioning to
// the next and taken again when the piece has been rebuilt or the furniture was moved to another piece.
class TargetPiecePoints {
public:
    // The target's piece, building it first when it has never been built; null only when building
    // gives no piece.
    const curves::CurveDefinitionPtr& Follow(TrackBuilder& target);

private:
    TrackBuilder* _builder = nullptr;
    int _version = -1;
    curves::CurveDefinitionPtr _definition;
};

} // namespace track
