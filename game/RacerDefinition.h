#pragma once

#include <string>

namespace game {

// One driver of a race. AI drivers are generated: a name from the game data's pools, a random ship from
// "ship_01" to "ship_10", colour 1 to 3 and skill 0 to 9; a player driver keeps the ship, colour and name given.
struct RacerDefinition {
    std::string Name;
    int RacePoints = 0;
    int Points = 0;
    int Rank = -1;
    int PrevRank = 0;
    std::string CarID;
    int CarColor = 1;
    int Skill = 0;
    bool IsPlayer = false;

    RacerDefinition() = default;
    RacerDefinition(bool isPlayer, std::string carID, int carColor, std::string name);
};

} // namespace game
