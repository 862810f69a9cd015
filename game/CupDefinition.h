#pragma once

#include <game/RacerDefinition.h>
#include <game/TrackDefinition.h>

#include <string>
#include <vector>

namespace game {

// A run of races in the cup flow, with one driver per grid slot (the player at index 0).
class CupDefinition {
public:
    std::string CupName;
    std::vector<TrackDefinition> Tracks;
    // Index of the current race in Tracks.
    int CupProgress = 0;
    std::vector<RacerDefinition> AIDrivers;
    int Difficulty = 0;

    CupDefinition() = default;
    // Fills AIDrivers with CupDefinitionUtils::noCars entries: the player from the current profile, then
    // generated AI drivers.
    CupDefinition(std::vector<TrackDefinition> tracks, int cupProgress, std::string cupName, int difficulty);

    const TrackDefinition& GetTrackDefinition() const;
    bool IsThisFinalTrack() const;
    bool IsSingleRace() const;
    void MoveCupForward() { CupProgress += 1; }
};

} // namespace game
