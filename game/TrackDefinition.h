#pragma once

#include <string>
#include <utility>

namespace game {

// One race of a cup or a race node, as the race controller sets it up.
struct TrackDefinition {
    std::string TrackName;
    int NumLaps = 0;
    // Ships on the grid, the player's included.
    int NumAI = 0;
    int NumLocalPlayers = 1;

    TrackDefinition() = default;
    TrackDefinition(std::string trackName, int numLaps, int numAI, int numLocalPlayers)
        : TrackName(std::move(trackName)), NumLaps(numLaps), NumAI(numAI), NumLocalPlayers(numLocalPlayers) {}
};

} // namespace game
