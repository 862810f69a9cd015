/*
 * Turns game moments such as a race start, a ship upgrade or an area unlock into named events with
 * their values, and passes them to the shared analytics client. The methods do not depend on each
 * other. RaceEnded also reads the wallet of SaveLoad::GetUser(), so the race's trophies have to be
 * added there before it is called.
 */
#include <engine/log/Log.h>
#include <game/GameData.h>
#include <game/ProductAnalyticsClient.h>
#include <game/SaveLoad.h>
#include <game/TamskAnalytics.h>

namespace game {

namespace {
ProductAnalyticsClient& Client() {
    return ProductAnalyticsClient::SharedInstance();
}
} // namespace

void TamskAnalytics::TutorialFunnel(const std::string& stepName) {
    Client().LogEvent("TUTORIAL_FUNNEL", {{"Step", stepName}});
}

void TamskAnalytics::RaceStarted(const RaceNode& raceNode) {
    Client().LogEvent("RACE_STARTED", {{"TrackId", raceNode.trackId}});
}

void TamskAnalytics::RaceEnded(const std::string& trackId, int trophies, int position, int trophiesGained,
                               float raceTime, int weaponsUsed) {
    Client().LogEvent("RACE_ENDED", {{"TrackId", trackId},
                                     {"Trophies", trophies},
                                     {"Position", position},
                                     {"RaceTime", raceTime},
                                     {"WeaponsUsed", weaponsUsed}});
    int total = SaveLoad::GetUser().Wallet.trophyCount;
    // Steps through the totals held before each gained trophy: with 12 in the wallet and 3 gained,
    // it sends 9, 10 and 11. A gain of zero or less starts at or above the total and sends none.
    for (int count = total - trophiesGained; count < total; ++count) {
        Client().LogEvent("TROPHY_PROGRESS", {{"TrophyCount", count}});
    }
}

void TamskAnalytics::AreaUnlocked(const std::string& areaId) {
    Client().LogEvent("AREA_UNLOCKED", {{"AreaId", areaId}});
}

void TamskAnalytics::UpgradeShip(const std::string& carId, int statIndex, int statLevel) {
    Client().LogEvent("SHIP_UPGRADED", {{"ShipId", carId}, {"StatIndex", statIndex}, {"StatLevel", statLevel}});
}

void TamskAnalytics::UnlockShip(const std::string& carId) {
    Client().LogEvent("SHIP_UNLOCKED", {{"ShipId", carId}});
}

// The quit path hands over track, position and lap, but the funnel has no event for a quit: the race left is only
// noted in the game's log.
void TamskAnalytics::OnGameQuit(const std::string& trackId, int position, int lap) {
    engine::Log::Info("Race left: track \"{0}\", position {1}, lap {2}", trackId, position, lap);
}

} // namespace game
