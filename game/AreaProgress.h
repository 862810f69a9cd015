#pragma once

#include <game/TrackProgress.h>

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct MapArea;

// An unlocked map area and the trophies won on each of its race nodes.
class AreaProgress {
public:
    std::string AreaId;
    std::vector<TrackProgress> TrackProgresses;

    AreaProgress() = default;
    // One entry with 0 trophies per race node, in the area's order.
    explicit AreaProgress(const MapArea& mapArea);

    // The node's entry; a node added to the area after it was unlocked gets a 0-trophy entry here, and the
    // profile is saved. The reference stays valid until the next entry is appended.
    TrackProgress& GetTrackProgress(std::string_view trackId);
    // The node's entry, or null; never appends.
    TrackProgress* FindTrackProgress(std::string_view trackId);
};

} // namespace game
