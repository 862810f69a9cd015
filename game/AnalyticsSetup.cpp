/*
 * Passes the analytics on/off setting to the game-analytics client at start.
 */
#include <game/AnalyticsSetup.h>
#include <game/GameAnalyticsClient.h>
#include <game/GameSetup.h>

namespace game {

void AnalyticsSetup::Start() {
    GameAnalyticsClient::Initialize(GameSetup::Analytics().enabled);
}

} // namespace game
