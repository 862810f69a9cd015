/*
 * Looks race nodes up by a linear scan on the track id and adds an entry only after a miss, so
 * asking twice saves once.
 */
#include <game/AreaProgress.h>
#include <game/GameData.h>
#include <game/SaveLoad.h>

namespace game {

AreaProgress::AreaProgress(const MapArea& mapArea) : AreaId(mapArea.id) {
    TrackProgresses.reserve(mapArea.raceNodes.size());
    for (const RaceNode& node : mapArea.raceNodes) {
        TrackProgresses.emplace_back(node.trackId);
    }
}

TrackProgress* AreaProgress::FindTrackProgress(std::string_view trackId) {
    for (TrackProgress& progress : TrackProgresses) {
        if (progress.TrackId == trackId) {
            return &progress;
        }
    }
    return nullptr;
}

TrackProgress& AreaProgress::GetTrackProgress(std::string_view trackId) {
    if (TrackProgress* found = FindTrackProgress(trackId)) {
        return *found;
    }
    // Appending may move the whole vector, so pointers and references taken from it earlier dangle
    // after this line.
    TrackProgresses.emplace_back(std::string(trackId));
    SaveLoad::Save();
    return TrackProgresses.back();
}

} // namespace game
