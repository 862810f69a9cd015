/*
 * Checks how finishing orders turn into cup points and ranks. AwardRace takes driver indices with
 * the winner first and changes the drivers in place, so the tests read RacePoints, Points and
 * ranks back from the same vector. Places and ranks count from zero, and ByRank returns driver
 * indices from the leader down.
 */
#include <race/CupStandings.h>

#include <gtest/gtest.h>

#include <vector>

namespace race {
namespace {

std::vector<game::RacerDefinition> Drivers(int count) {
    std::vector<game::RacerDefinition> drivers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        drivers[static_cast<std::size_t>(i)].Name = "Driver" + std::to_string(i);
    }
    return drivers;
}

TEST(CupStandingsTest, PointsGoByPlaceAndStopAfterTheEighth) {
    struct Case {
        int place;
        int points;
    };
    // Place 7 is the last that scores, so 7 and 8 pin the boundary, while 99 and -1 show that
    // places outside the table give 0 instead of failing.
    for (Case row : {Case{0, 10}, Case{1, 8}, Case{2, 6}, Case{7, 1}, Case{8, 0}, Case{99, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(row.place);
        EXPECT_EQ(CupStandings::PointsForPlace(row.place), row.points);
    }
}

TEST(CupStandingsTest, RacesAddUpAndTheCupRanksByTotalPoints) {
    std::vector<game::RacerDefinition> drivers = Drivers(3);
    // Race one: 2 wins, 0 second, 1 third.
    CupStandings::AwardRace(drivers, {2, 0, 1});
    struct Expected {
        int racePoints;
        int points;
        int rank;
        int prevRank;
    };
    auto check = [&drivers](std::vector<Expected> expected) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(drivers[i].RacePoints, expected[i].racePoints);
            EXPECT_EQ(drivers[i].Points, expected[i].points);
            EXPECT_EQ(drivers[i].Rank, expected[i].rank);
            EXPECT_EQ(drivers[i].PrevRank, expected[i].prevRank);
        }
    };
    // Rows follow driver index, not finishing order. PrevRank is -1 because no driver had a rank
    // before this race.
    check({{8, 8, 1, -1}, {6, 6, 2, -1}, {10, 10, 0, -1}});
    EXPECT_EQ(CupStandings::ByRank(drivers), (std::vector<int>{2, 0, 1}));
    // Race two: 2 is knocked out and scores nothing; 0 wins and leads the cup.
    CupStandings::AwardRace(drivers, {0, 1});
    // Driver 0 goes from 8 to 18 points. Driver 2 keeps its 10 but its RacePoints fall to 0, so a
    // driver left out of the order is still updated.
    check({{10, 18, 0, 1}, {8, 14, 1, 2}, {0, 10, 2, 0}});
}

TEST(CupStandingsTest, EqualPointsRankInTheLatestRacesOrder) {
    std::vector<game::RacerDefinition> drivers = Drivers(3);
    CupStandings::AwardRace(drivers, {0, 1, 2});
    // Drivers 0 and 1 both reach 18 (10 + 8 and 8 + 10), so only the order of this second race can
    // put 1 ahead.
    CupStandings::AwardRace(drivers, {1, 0, 2});
    EXPECT_EQ(drivers[0].Points, drivers[1].Points);
    EXPECT_EQ(CupStandings::ByRank(drivers), (std::vector<int>{1, 0, 2}));
}

TEST(CupStandingsTest, BeforeTheFirstRaceTheDriversStandInGridOrder) {
    EXPECT_EQ(CupStandings::ByRank(Drivers(3)), (std::vector<int>{0, 1, 2}));
}

} // namespace
} // namespace race
