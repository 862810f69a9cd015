#pragma once

#include <cstdint>
#include <vector>

namespace curves {
class CurveDefinition;
}

namespace race {

// A number that names one version of a track's built geometry: a hash of the points of its combined pieces (their
// positions and widths, to a thousandth of a unit). A ghost recorded on a track is shown only on a track with the
// same fingerprint, so a track that a designer has changed never gets a ghost flying beside its new line.
class TrackFingerprint {
public:
    // The fingerprint of these pieces, in this order.
    static std::uint64_t Of(const std::vector<const curves::CurveDefinition*>& pieces);
    // The fingerprint of the track built in the current scene: every piece of every "racetrack" object, in the
    // order the objects and their builders are found. 0 when the scene has no built piece.
    static std::uint64_t OfScene();
};

} // namespace race
