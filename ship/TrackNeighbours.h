#pragma once

#include <curves/CurveDefinition.h>

#include <vector>

namespace ship {

class CurveFollowController;

// The ships near one ship along the track, so that a driver looking for ships around it meets the few
// beside and ahead of it instead of the whole field. Every ship is filed under its piece's graph layer at
// its distance along that piece, as the race order sees it (the branches of a fork share a layer and
// start together, so ships side by side on two branches are near). A search covers the ship's layer
// from a little behind it to the reach ahead, the layers of its piece's exits when the reach passes the
// piece's end, and the layers of the pieces before it near its start. Ships off the track (flying,
// falling) have no distance along it and are near every ship. The filing is redone once per
// physics step, on the first search of the step: a ship moves at most a few units in a step, which the
// searches allow for.
class TrackNeighbours {
public:
    // Followers near `ship` along the track: in its layer from `behind` back to `ahead` on, or in the
    // layer of an exit of its piece within what is left of `ahead`. In the order of CurveFollowController::All(),
    // without `ship` itself. Each must still be checked by position: nearness along the track is only a
    // preselection.
    static const std::vector<CurveFollowController*>& Near(const CurveFollowController& ship, float behind,
                                                           float ahead);
};

} // namespace ship
