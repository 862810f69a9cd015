/*
 * Keeps the on/off state of both clients in two process-wide flags and writes log lines for what
 * they do.
 */
#include <engine/log/Log.h>
#include <game/GameAnalyticsClient.h>

namespace game {

namespace {
bool initialized = false;
bool socialEnabled = true;
} // namespace

void GameAnalyticsClient::Initialize(bool enabled) {
    // Set before the early return, so a later call still switches social events although the
    // client initialises only once.
    socialEnabled = enabled;
    if (!enabled || initialized) {
        return;
    }
    initialized = true;
    engine::Log::Info("Game analytics: initialised");
}

bool GameAnalyticsClient::IsInitialized() {
    return initialized;
}

void GameAnalyticsClient::Reset() {
    initialized = false;
    socialEnabled = true;
}

void SocialClient::SetEnabled(bool enabled) {
    socialEnabled = enabled;
}

void SocialClient::LogAppEvent(const char* name) {
    if (socialEnabled) {
        engine::Log::Info("Social app event: {0}", name);
    }
}

} // namespace game
