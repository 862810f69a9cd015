#pragma once

#include <game/AnalyticsSettings.h>

#include <filesystem>
#include <string>

namespace game {

// What the program tells the game about this run.
struct GameOptions {
    // The player's data folder (preferences, analytics.jsonl, settings.cfg); empty keeps analytics in memory.
    std::filesystem::path dataFolder;
    // Counts as running inside the authoring editor: start-up skips the tutorial race (`halvane --dev`).
    bool insideEditor = false;
};

// The options of this run and the analytics settings read from them once.
class GameSetup {
public:
    static constexpr const char* kBootScene = "Boot";

    static void Configure(const GameOptions& options, const AnalyticsSettings& analytics);
    static const GameOptions& Options();
    static const AnalyticsSettings& Analytics();
};

// Registers the game's scenes with the scene manager: the boot scene "Boot", and "RaceSelect" and
// "RaceScene_Working" as placeholders unless their screens are registered already. Reads the analytics
// settings (environment, then settings.cfg in the data folder). The program then loads
// GameSetup::kBootScene, runs frames, and stops with GameExit::RequestedCode() once that has a value.
void RegisterGame(const GameOptions& options);

} // namespace game
