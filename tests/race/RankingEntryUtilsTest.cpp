/*
 * Pins the exact text shown in the ranking tables, including colour tags. The first tests cover
 * the single formatters for place, points and time gap, and the rule that turns two ships'
 * positions into a gap. The last two build whole rows, in which those pieces come together, once
 * from the race order and once from the drivers' cup standing.
 */
#include <race/RankingEntryUtils.h>

#include <gtest/gtest.h>

namespace race {
namespace {

TEST(RankingEntryUtils, RankingStringsShowTheChangeInColour) {
    struct Row {
        int position;
        int previous;
        const char* expected;
    };
    // Positions count from zero but are shown from one, with two digits. The change is previous
    // minus current: 5 to 2 is a gain of 3 in green, 2 to 5 a loss of 3 in red. A previous
    // position of -1 means there is none, and no change is shown.
    for (Row row : {Row{2, 5, "03 <#00ff00>(+3)</color>"}, Row{5, 2, "06 <#ff0000>(-3)</color>"}, Row{4, 4, "05 (--)"},
                    Row{0, -1, "01"}, Row{11, -1, "12"}}) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(RankingEntryUtils::GetRankingString(row.position, row.previous), row.expected);
    }
}

TEST(RankingEntryUtils, PointsShowTheRaceShareOnlyWhenThereWasAnEarlierTotal) {
    // A total equal to the race points means nothing was scored before, so the bracket is dropped.
    // In the next case 20 - 8 leaves 12 from earlier races and the share appears.
    EXPECT_EQ(RankingEntryUtils::GenerateRacePointsString(12, 12), "12");
    EXPECT_EQ(RankingEntryUtils::GenerateRacePointsString(20, 8), "20 <#00ff00>(+8)</color>");
}

TEST(RankingEntryUtils, TimeGapsHaveThreeDecimalsGroupedThousandsAndRedWhenBehind) {
    struct Row {
        float gap;
        const char* expected;
    };
    // Only a gap above zero gets the sign, brackets and red. Zero and negative gaps stay plain,
    // though they are still grouped by thousands.
    for (Row row :
         {Row{0.0f, "0.000"}, Row{0.013f, "<#ff0000>(+0.013)</color>"}, Row{1234.5f, "<#ff0000>(+1,234.500)</color>"},
          Row{-2.25f, "-2.250"}, Row{-1234567.0f, "-1,234,567.000"}}) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(RankingEntryUtils::GetTimeDeltaString(row.gap), row.expected);
    }
}

TEST(RankingEntryUtils, TimeDiffIsClampedToTheShownRange) {
    RankedShip ahead{2, 1, 500.0f, nullptr};
    // With no ship ahead the result is exactly 0, below the lower clamp of 0.013, which keeps the
    // leader's gap apart from all others.
    EXPECT_FLOAT_EQ(RankingEntryUtils::GetTimeDiff(ahead, nullptr), 0.0f);
    // Behind on the same lap and layer: the distance to the ship ahead, negated, then clamped.
    EXPECT_FLOAT_EQ(RankingEntryUtils::GetTimeDiff(RankedShip{2, 1, 400.0f, nullptr}, &ahead), 0.013f);
    // A lap or a layer further on measures its own distance.
    EXPECT_FLOAT_EQ(RankingEntryUtils::GetTimeDiff(RankedShip{3, 0, -3.0f, nullptr}, &ahead), 3.0f);
    // The layer differs, so the ship's own -100 is negated to 100 and cut to the upper bound of
    // 4.88. The case above gives 3, which lies within the bounds and passes through unchanged.
    EXPECT_FLOAT_EQ(RankingEntryUtils::GetTimeDiff(RankedShip{2, 2, -100.0f, nullptr}, &ahead), 4.88f);
}

TEST(RankingEntryUtils, RaceTableNumbersTheShipsAndShowsTheLeaderWithoutGap) {
    game::RacerDefinition player;
    player.Name = "Player";
    player.IsPlayer = true;
    game::RacerDefinition rival;
    rival.Name = "Arlo Corvane";
    std::vector<RankedShip> order{RankedShip{3, 0, 900.0f, &rival}, RankedShip{3, 0, 850.0f, &player}};
    std::vector<RankingEntryDefinition> rows = RankingEntryUtils::GenerateRaceRankingData(order);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (RankingEntryDefinition{"01", "Arlo Corvane", "0.000", false}));
    // The rival is 50 units ahead on the same lap and layer, so the gap is negative before
    // clamping and shows as the minimum of 0.013.
    EXPECT_EQ(rows[1], (RankingEntryDefinition{"02", "Player", "<#ff0000>(+0.013)</color>", true}));
}

TEST(RankingEntryUtils, CupTableUsesTheDriversStanding) {
    game::RacerDefinition racer;
    racer.Name = "Brisa Dunmere";
    racer.Rank = 0;
    racer.PrevRank = 2;
    racer.Points = 30;
    racer.RacePoints = 10;
    std::vector<RankingEntryDefinition> rows =
        RankingEntryUtils::GenerateCupRankingData({RankedShip{0, 0, 0.0f, &racer}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (RankingEntryDefinition{"01 <#00ff00>(+2)</color>", "Brisa Dunmere", "30 <#00ff00>(+10)</color>",
                                               false}));
}

} // namespace
} // namespace race
