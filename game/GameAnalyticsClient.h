#pragma once

namespace game {

// Local stand-in for the game-analytics client: the game only initialises it, and its automatic reporting
// is all it would do. Initialising writes one log line (none when analytics are off).
class GameAnalyticsClient {
public:
    static void Initialize(bool enabled);
    static bool IsInitialized();
    static void Reset();
};

// Local stand-in for the social network's app events: one log line per event (none when analytics are off).
class SocialClient {
public:
    static void SetEnabled(bool enabled);
    static void LogAppEvent(const char* name);
};

} // namespace game
