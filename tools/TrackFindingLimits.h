#pragma once

#include <track/TrackFindings.h>

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace track {
struct RaceTrackBuild;
}

namespace tools {

// The limits a race's ships put on a track, from the ship body and driver constants the race uses.
track::ShipLimits RaceShipLimits();

// Everything `track validate` finds on a track resource `resource` loaded from `file` and built under
// `root` as a race builds it (`masters`, `build`): the structure, join, grid (with `cars` > 0) and bake
// problems placed on the track, then the tight turns, narrow spots, unreachable pieces and short jumps.
std::vector<track::TrackFinding> CollectTrackFindings(const std::string& file, const engine::GameObject& resource,
                                                      const engine::GameObject& root,
                                                      const std::vector<track::MasterTrackBuilder*>& masters,
                                                      const track::RaceTrackBuild& build, int cars);

} // namespace tools
