#pragma once

#include <track/StartPlace.h>

#include <optional>
#include <string>

namespace race {
class RaceController;
}

namespace ui {

// The race scene "RaceScene_Working": the race controller with the chase camera, the HUD, the currency
// bar, both lesson panels and the results panel wired to it. The track and the ships come from the race
// node (or from the settings below when the scene is raced without one).
class RaceScene {
public:
    static constexpr const char* kName = "RaceScene_Working";
    static constexpr const char* kStartBoxTemplate = "StartBox";

    // Overrides for a race without a race node (headless races, tests); empty or negative keeps the
    // controller's own value.
    struct Settings {
        std::string trackName;
        int cars = -1;
        int laps = -1;
        bool raceAsAI = false;
        bool skipCountdown = false;
        // A time trial: the race alone, no pickups, laps without end.
        bool timeTrial = false;
        // The field lined up part way round the lap, the player's ship in front (race::RaceController::startAt).
        std::optional<track::StartPlace> startAt;
    };

    // Builds the scene into the current world.
    static race::RaceController& Build(const Settings& settings);
    static race::RaceController& Build() { return Build(Settings{}); }

    // Registers the HUD and results components, the "StartBox" template and the scene's builder
    // (replacing the placeholder the game registers). Call after game::RegisterGame.
    static void Register();
};

} // namespace ui
