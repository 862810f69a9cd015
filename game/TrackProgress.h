#pragma once

#include <string>
#include <utility>

namespace game {

// The best trophy award (0 to 5) won on one race node.
struct TrackProgress {
    std::string TrackId;
    int Trophies = 0;

    TrackProgress() = default;
    explicit TrackProgress(std::string trackId) : TrackId(std::move(trackId)) {}
};

} // namespace game
