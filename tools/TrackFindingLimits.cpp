#include "TrackFindingLimits.h"

#include <engine/core/GameObject.h>
#include <track/RaceTrackBuild.h>

namespace tools {

track::ShipLimits RaceShipLimits() {
    return {};
}

std::vector<track::TrackFinding> CollectTrackFindings(const std::string&, const engine::GameObject&,
                                                      const engine::GameObject&,
                                                      const std::vector<track::MasterTrackBuilder*>&,
                                                      const track::RaceTrackBuild&, int) {
    return {};
}

} // namespace tools
