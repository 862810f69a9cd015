#pragma once

#include <game/RacerDefinition.h>

#include <array>
#include <vector>

namespace race {

// The cup's points and ranks. Points go by finishing place as in a classic racing cup (10, 8, 6, 5, 4, 3,
// 2, 1 for the first eight, nothing below), and the cup ranks its drivers by total points.
class CupStandings {
public:
    static constexpr std::array<int, 8> kPointsForPlace{10, 8, 6, 5, 4, 3, 2, 1};

    // 0-based place.
    static int PointsForPlace(int place);
    // Pays one race into the cup: `raceOrder` holds indices into `drivers`, winner first; a driver missing
    // from it (off the grid or knocked out) scores nothing. Every driver's PrevRank takes the old Rank and
    // Rank the new 0-based standing: more points first, equal points in this race's order, then in the
    // earlier standing.
    static void AwardRace(std::vector<game::RacerDefinition>& drivers, const std::vector<int>& raceOrder);
    // Indices into `drivers` in cup standing order.
    static std::vector<int> ByRank(const std::vector<game::RacerDefinition>& drivers);
};

} // namespace race
