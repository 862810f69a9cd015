#pragma once

#include <string>
#include <unordered_set>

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

    // Keeps the names of one field distinct: an AI driver whose name is in `taken` draws again from the
    // pools (their pairings far outnumber a grid), and after kNameDraws clashes takes a number after its
    // name ("Ada Moss 2"). A player keeps its name. Either way the name is then added to `taken`.
    void TakeDistinctName(std::unordered_set<std::string>& taken);

    static constexpr int kNameDraws = 100;
};

} // namespace game
