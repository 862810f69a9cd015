#pragma once

#include <string>

namespace game {

struct RaceNode;

// Every game event goes through here to the product-analytics client. Keeps no state.
class TamskAnalytics {
public:
    static void TutorialFunnel(const std::string& stepName);
    static void RaceStarted(const RaceNode& raceNode);
    // "RACE_ENDED", then one "TROPHY_PROGRESS" per trophy gained, counting up to the wallet's trophyCount
    // (which already holds the gain).
    static void RaceEnded(const std::string& trackId, int trophies, int position, int trophiesGained, float raceTime,
                          int weaponsUsed);
    static void AreaUnlocked(const std::string& areaId);
    static void UpgradeShip(const std::string& carId, int statIndex, int statLevel);
    static void UnlockShip(const std::string& carId);
    // A race quit or restarted from the pause panel: the game has no event for it, so nothing is sent; the log
    // notes the race left.
    static void OnGameQuit(const std::string& trackId, int position, int lap);
};

} // namespace game
