#pragma once

#include <game/RacerDefinition.h>
#include <race/RankingEntryDefinition.h>

#include <string>
#include <vector>

namespace race {

// What the standings read of one ship: its progress in the race order and its driver.
struct RankedShip {
    int lapCount = 0;
    int graphLayer = 0;
    float layerDistance = 0.0f;
    const game::RacerDefinition* racer = nullptr;
};

// Text of the standings tables: positions with their change, points with the race's share, time gaps.
class RankingEntryUtils {
public:
    static constexpr const char* _successColor = "#00ff00";
    static constexpr const char* _failureColor = "#ff0000";

    // "20 <#00ff00>(+8)</color>", or just the total when the race added nothing.
    static std::string GenerateRacePointsString(int totalPoints, int racePoints);
    // 0-based positions; previous −1: no earlier standing.
    static std::string GetRankingString(int cupPosition, int previousCupPosition);
    // Three decimals with group separators; a positive gap in red brackets.
    static std::string GetTimeDeltaString(float timeDelta);
    // `ahead` is the ship ranked just before `ship`, or null for the leader.
    static float GetTimeDiff(const RankedShip& ship, const RankedShip* ahead);
    // Ships in race order.
    static std::vector<RankingEntryDefinition> GenerateRaceRankingData(const std::vector<RankedShip>& cars);
    static std::vector<RankingEntryDefinition> GenerateCupRankingData(const std::vector<RankedShip>& cars);
};

} // namespace race
