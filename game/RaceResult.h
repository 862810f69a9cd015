#pragma once

namespace game {

// What one finished race earned; shown by the race-node results, never stored.
struct RaceResult {
    int finishingPosition = 0; // 1-based
    int beforeTrophies = 0;
    int trophiesGained = 0; // never negative
    int creditsGained = 0;
};

} // namespace game
