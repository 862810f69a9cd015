/*
 * Merges race results into one best record per difficulty, growing the list on a write and
 * answering a read outside it with a default record.
 */
#include <engine/log/Log.h>
#include <game/GenericProgress.h>

#include <utility>

namespace game {

GenericProgress::GenericProgress(std::string trackId) : TrackId(std::move(trackId)) {}

GenericProgressStats GenericProgress::GetTrackStatsAtDifficulty(int difficulty) const {
    if (difficulty >= 0 && static_cast<std::size_t>(difficulty) < TrackStatsArray.size()) {
        return TrackStatsArray[static_cast<std::size_t>(difficulty)];
    }
    return {};
}

void GenericProgress::SetTrackStatsAtDifficulty(int difficulty, const GenericProgressStats& trackStats) {
    // Has to come before the cast: a negative value turned into std::size_t would be a huge index.
    if (difficulty < 0) {
        engine::Log::Error("DIFFICULTY OUT OF RANGE: {0}", difficulty);
        return;
    }
    auto index = static_cast<std::size_t>(difficulty);
    while (TrackStatsArray.size() < index + 1) {
        TrackStatsArray.emplace_back();
    }
    engine::Log::Info("Track stats count: {0}difficulty: {1}", TrackStatsArray.size(), difficulty);
    GenericProgressStats& stored = TrackStatsArray[index];
    // Lower wins, and a negative stored value gives way: stored (2, 61.7) with incoming (0, 65.0)
    // becomes (0, 61.7).
    if (trackStats.BestFinish < stored.BestFinish || stored.BestFinish < 0) {
        stored.BestFinish = trackStats.BestFinish;
    }
    if (trackStats.BestTime < stored.BestTime || stored.BestTime < 0.0f) {
        stored.BestTime = trackStats.BestTime;
    }
}

} // namespace game
