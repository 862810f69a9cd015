/*
 * Builds a cup's grid of drivers and answers where the cup stands. The queries derive everything
 * from CupProgress and the length of Tracks, so moving the index on is enough to reach the next
 * race.
 */
#include <game/CupDefinition.h>
#include <game/CupDefinitionUtils.h>
#include <game/SaveLoad.h>

#include <cassert>
#include <unordered_set>

namespace game {

CupDefinition::CupDefinition(std::vector<TrackDefinition> tracks, int cupProgress, std::string cupName, int difficulty)
    : CupName(std::move(cupName)), Tracks(std::move(tracks)), CupProgress(cupProgress), Difficulty(difficulty) {
    const User& user = SaveLoad::GetUser();
    AIDrivers.reserve(CupDefinitionUtils::noCars);
    // One set goes through every TakeDistinctName call, the player's first; a fresh set per driver
    // could not keep names apart.
    std::unordered_set<std::string> names;
    AIDrivers.emplace_back(true, user.SelectedShipId, 1, user.Name);
    AIDrivers.back().TakeDistinctName(names);
    for (int slot = 1; slot < CupDefinitionUtils::noCars; ++slot) {
        AIDrivers.emplace_back(false, "", 1, "");
        AIDrivers.back().TakeDistinctName(names);
    }
}

const TrackDefinition& CupDefinition::GetTrackDefinition() const {
    assert(CupProgress >= 0 && static_cast<std::size_t>(CupProgress) < Tracks.size() && "cup progress past the cup");
    return Tracks[static_cast<std::size_t>(CupProgress)];
}

bool CupDefinition::IsThisFinalTrack() const {
    // Four tracks end at CupProgress 3; an empty cup compares 0 with 1 and gives false.
    return Tracks.size() == static_cast<std::size_t>(CupProgress) + 1;
}

bool CupDefinition::IsSingleRace() const {
    return Tracks.size() == 1;
}

} // namespace game
