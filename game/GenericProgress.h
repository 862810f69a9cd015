#pragma once

#include <string>
#include <vector>

namespace game {

// A best result; −1 in a field means "none yet".
struct GenericProgressStats {
    int BestFinish = -1;    // 0-based position
    float BestTime = -1.0f; // seconds

    GenericProgressStats() = default;
    GenericProgressStats(int bestFinish, float bestTime) : BestFinish(bestFinish), BestTime(bestTime) {}
};

// Best results of one track (or, for cups, one cup), indexed by difficulty from 0 upwards.
class GenericProgress {
public:
    std::string TrackId;
    std::vector<GenericProgressStats> TrackStatsArray;

    GenericProgress() = default;
    explicit GenericProgress(std::string trackId);

    // The stored entry, or a fresh (−1, −1) record that is not stored when the list is shorter.
    GenericProgressStats GetTrackStatsAtDifficulty(int difficulty) const;
    // Grows the list to `difficulty` + 1 entries and keeps the better finish and the better time, each on its
    // own. A negative difficulty is an error line and changes nothing.
    void SetTrackStatsAtDifficulty(int difficulty, const GenericProgressStats& trackStats);
};

} // namespace game
