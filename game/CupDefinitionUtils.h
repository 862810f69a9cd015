#pragma once

#include <game/CupDefinition.h>
#include <game/Ship.h>

#include <optional>
#include <string>
#include <string_view>

namespace game {

struct CarData;

// Builds the races of the cup flow from the game data, and looks ships up.
class CupDefinitionUtils {
public:
    static constexpr int noCars = 100;
    static constexpr int noLaps = 3;
    static constexpr int numLocalPlayers = 1;

    // The first four tracks of cup `cupNo`, 3 laps and 100 ships each. None, after the error line
    // "CUP NOT FOUND: <cupNo>" (or "... has fewer than 4 tracks"), when the data lacks them.
    static std::optional<CupDefinition> GenerateCup(int cupNo);
    // Track `trackNo` of cup `cupNo` as a cup of one race; none, after an error line, when the data lacks it.
    static std::optional<CupDefinition> GenerateSingleRaceCup(int cupNo, int trackNo);
    // Index of the first ship with this id in the game data, or −1.
    static int GetIndexOfCarByID(std::string_view id);
    // The player's owned ship with this id, or a fresh ship with no upgrades: an AI ship whose id the player
    // owns races with the player's upgrade levels.
    static Ship GetCarDataById(std::string_view carId);
    // `resource_id` followed by the colour as at least two digits: "kestrel_" + 1 → "kestrel_01".
    static std::string GetCarResourceID(const CarData& carData, int colorID);
};

} // namespace game
