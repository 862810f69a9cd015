/*
 * Pays race points into the cup and ranks the drivers anew. Drivers are handled by index, so the
 * driver list itself is never reordered. An award first fixes the order that settles ties, then
 * adds the points, then sorts by total and writes the ranks.
 */
#include <race/CupStandings.h>

#include <algorithm>
#include <cassert>

namespace race {

int CupStandings::PointsForPlace(int place) {
    if (place < 0 || static_cast<std::size_t>(place) >= kPointsForPlace.size()) {
        return 0;
    }
    return kPointsForPlace[static_cast<std::size_t>(place)];
}

std::vector<int> CupStandings::ByRank(const std::vector<game::RacerDefinition>& drivers) {
    std::vector<int> order(drivers.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    // Unranked drivers (before the first race, Rank −1) keep their grid order behind the ranked ones.
    auto key = [&drivers](int index) {
        int rank = drivers[static_cast<std::size_t>(index)].Rank;
        // Adding the driver count puts unranked drivers behind any rank in use: with 8 drivers,
        // unranked driver 3 gets key 11, while ranks end at 7.
        return rank < 0 ? static_cast<int>(drivers.size()) + index : rank;
    };
    std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key(a) < key(b); });
    return order;
}

// An index may appear only once in `raceOrder`, since a repeated one would be paid twice and
// ranked twice.
void CupStandings::AwardRace(std::vector<game::RacerDefinition>& drivers, const std::vector<int>& raceOrder) {
    std::vector<int> tieOrder;
    tieOrder.reserve(drivers.size());
    std::vector<bool> raced(drivers.size(), false);
    for (std::size_t place = 0; place < raceOrder.size(); ++place) {
        int index = raceOrder[place];
        assert(index >= 0 && static_cast<std::size_t>(index) < drivers.size() && "race order names no cup driver");
        raced[static_cast<std::size_t>(index)] = true;
        tieOrder.push_back(index);
    }
    // Must run before the ranks are rewritten below, because the old standing decides the order of
    // those who did not race.
    for (int index : ByRank(drivers)) {
        if (!raced[static_cast<std::size_t>(index)]) {
            tieOrder.push_back(index);
        }
    }
    for (game::RacerDefinition& driver : drivers) {
        driver.RacePoints = 0;
    }
    for (std::size_t place = 0; place < raceOrder.size(); ++place) {
        game::RacerDefinition& driver = drivers[static_cast<std::size_t>(raceOrder[place])];
        driver.RacePoints = PointsForPlace(static_cast<int>(place));
        driver.Points += driver.RacePoints;
    }
    // The stable sort keeps `tieOrder` among equals: if second place lifts one driver from 10 to
    // 18 and third lifts another from 12 to 18, the one who came second stays ahead.
    std::stable_sort(tieOrder.begin(), tieOrder.end(), [&drivers](int a, int b) {
        return drivers[static_cast<std::size_t>(a)].Points > drivers[static_cast<std::size_t>(b)].Points;
    });
    for (std::size_t rank = 0; rank < tieOrder.size(); ++rank) {
        game::RacerDefinition& driver = drivers[static_cast<std::size_t>(tieOrder[rank])];
        driver.PrevRank = driver.Rank;
        driver.Rank = static_cast<int>(rank);
    }
}

} // namespace race
