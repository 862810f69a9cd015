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
    // The player's race times of the cup so far, in seconds: the cup's time once its last race is run.
    float PlayerCupTime = 0.0f;

    CupDefinition() = default;
    // Fills AIDrivers with CupDefinitionUtils::noCars entries: the player from the current profile, then
    // generated AI drivers, every name distinct.
    CupDefinition(std::vector<TrackDefinition> tracks, int cupProgress, std::string cupName, int difficulty);

    const TrackDefinition& GetTrackDefinition() const;
    bool IsThisFinalTrack() const;
    bool IsSingleRace() const;
    void MoveCupForward() { CupProgress += 1; }
};

} // namespace game
