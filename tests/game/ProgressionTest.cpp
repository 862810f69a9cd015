/*
 * Checks the rules of player progress: race rewards, area and ship unlocks, upgrades, best
 * results, and which of these actions write the profile. A fixture test sets fields directly on
 * the loaded user, calls one rule, then compares its result, the changed fields and the presence
 * of the stored profile key. Direct field writes do not save, so that key shows whether the rule
 * itself did. Calling SaveLoad::Load again discards the user in memory and proves that a change
 * was stored. Rules that need no world or profile are tested without the fixture.
 */
#include "GameFixture.h"

#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <game/PrefKeys.h>
#include <game/User.h>

#include <array>

namespace game {
namespace {

using testing::GameFixture;

class ProgressionTest : public GameFixture {
protected:
    // The harbour needs 0 trophies, so it opens on a new profile. Finish awards nothing until this
    // has been called.
    void UnlockFirstArea() { Player().UnlockArea("harbour"); }
    // Races in the harbour, where node 0 is "loop" and node 1 is "sprint". The time is fixed, so
    // the position alone decides the reward.
    RaceResult Finish(int position, int node = 0) {
        return Player().RaceComplete(Area(0), Node(0, node), position, 60.0f, 0);
    }
};

TEST_F(ProgressionTest, NewProfileOwnsTheStarterShipWithHundredCredits) {
    const User& user = Player();
    ASSERT_EQ(user.OwnedShips.size(), 1u);
    EXPECT_EQ(user.OwnedShips[0].shipId, "ship_01");
    EXPECT_EQ(user.OwnedShips[0].speedUpgradeLevel + user.OwnedShips[0].accelerationUpgradeLevel +
                  user.OwnedShips[0].boostUpgradeLevel + user.OwnedShips[0].weaponsUpgradeLevel,
              0);
    EXPECT_EQ(user.SelectedShipId, "ship_01");
    EXPECT_EQ(user.Wallet.credits, 100);
    EXPECT_EQ(user.Wallet.trophyCount, 0);
    EXPECT_EQ(user.Name, "");
    EXPECT_FALSE(engine::Prefs::HasKey(PrefKeys::Data)) << "a new profile is written only at its first change";
}

// For 1st place, 99 × 1.1 = 108.9 is cut to 108, and five trophies add 300, giving 408. The table
// drops sharply where a trophy band ends: 5th earns 344 and 6th earns 283.
TEST(ProgressionRules, CreditsForEveryPosition) {
    // (100 − position) × 1.1 in single precision, truncated, plus 60 per trophy.
    constexpr std::array<int, 100> kCredits = {
        408, 347, 346, 345, 344, 283, 282, 281, 280, 279, 217, 216, 215, 214, 213, 212, 211, 210, 209, 208,
        206, 205, 204, 203, 202, 201, 200, 199, 198, 197, 135, 134, 133, 132, 131, 130, 129, 128, 127, 126,
        124, 123, 122, 121, 120, 119, 118, 117, 116, 115, 113, 112, 111, 110, 109, 108, 107, 106, 105, 104,
        102, 101, 100, 99,  98,  97,  96,  95,  94,  93,  31,  30,  29,  28,  27,  26,  25,  24,  23,  22,
        20,  19,  18,  17,  16,  15,  14,  13,  12,  11,  9,   8,   7,   6,   5,   4,   3,   2,   1,   0,
    };
    for (int position = 1; position <= 100; ++position) {
        SCOPED_TRACE(position);
        // Positions count from 1 and the table from 0, hence the - 1 in the index.
        EXPECT_EQ(User::CreditsForFinish(position, User::TrophiesForPosition(position)),
                  kCredits[static_cast<std::size_t>(position - 1)]);
    }
}

TEST(ProgressionRules, TrophiesAtTheBandEdges) {
    struct Case {
        int position;
        int trophies;
    };
    // Each band is tested at its last position and at the first of the next: 1st, 2 to 5, 6 to 10,
    // 11 to 30, 31 to 70, then nothing. 140 shows that the result stays 0 beyond 100th.
    for (Case c : {Case{1, 5},
                   {2, 4},
                   {5, 4},
                   {6, 3},
                   {10, 3},
                   {11, 2},
                   {30, 2},
                   {31, 1},
                   {70, 1},
                   {71, 0},
                   {99, 0},
                   {100, 0},
                   {140, 0}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(User::TrophiesForPosition(c.position), c.trophies);
    }
}

TEST_F(ProgressionTest, RaceRewardsOverASequenceOfFinishes) {
    struct Step {
        int position;
        int trophiesGained;
        int credits;
        int walletTrophies;
        int nodeTrophies;
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // A step lists the position, trophies gained, credits, wallet trophies and node trophies. 40th
    // earns 60 × 1.1 = 66 plus 60 for its trophy, 126 in all; for 101st, -1.1 is cut towards zero
    // to -1.
    const std::vector<Sequence> sequences = {
        // A win, a repeat win (credits only), then 40th: the 1-trophy award still counts in the credits.
        {"win, win again, 40th", {{1, 5, 408, 5, 5}, {1, 0, 408, 5, 5}, {40, 0, 126, 5, 5}}},
        // Only the improvement on the node counts.
        {"40th, then 1st", {{40, 1, 126, 1, 1}, {1, 4, 408, 5, 5}}},
        // Past 100th the first credit term is negative and goes into the wallet unchanged.
        {"101st", {{101, 0, -1, 0, 0}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Each sequence needs a new profile, because trophies already held on the node reduce what
        // a finish gains.
        SetUp();
        UnlockFirstArea();
        int credits = Player().Wallet.credits;
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(step.position);
            // Read before the race, since Finish updates this same record.
            int before = Player().GetAreaProgress("harbour")->GetTrackProgress("loop").Trophies;
            RaceResult result = Finish(step.position);
            // Running total of what the wallet should hold: the first sequence goes from 100 to
            // 508, 916 and 1042.
            credits += step.credits;
            EXPECT_EQ(result.finishingPosition, step.position);
            EXPECT_EQ(result.beforeTrophies, before);
            // The gain is the award minus what the node already holds, but never below 0: a win
            // after a 40th place gains 5 - 1 = 4.
            EXPECT_EQ(result.trophiesGained, step.trophiesGained);
            EXPECT_EQ(result.creditsGained, step.credits);
            EXPECT_EQ(Player().Wallet.credits, credits);
            EXPECT_EQ(Player().Wallet.trophyCount, step.walletTrophies);
            EXPECT_EQ(Player().GetAreaProgress("harbour")->GetTrackProgress("loop").Trophies, step.nodeTrophies);
        }
        SaveLoad::Load();
        EXPECT_EQ(Player().Wallet.credits, credits) << "every award is saved at once";
    }
}

TEST_F(ProgressionTest, RaceOnALockedAreaIsNotAwarded) {
    engine::LogCapture log;
    // The area was not unlocked first, so even a win leaves the wallet and the stored profile
    // alone.
    RaceResult result = Finish(1);
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "AREA NOT FOUND: harbour"), 1);
    EXPECT_EQ(result.creditsGained, 0);
    EXPECT_EQ(Player().Wallet.credits, 100);
    EXPECT_FALSE(engine::Prefs::HasKey(PrefKeys::Data));
}

TEST_F(ProgressionTest, NodeAddedAfterUnlockGetsItsRecordWhenRaced) {
    UnlockFirstArea();
    Player().GetAreaProgress("harbour")->TrackProgresses.pop_back(); // the area gained "sprint" later
    RaceResult result = Finish(2, 1);
    // The missing record counts as 0 trophies, so 2nd place gains its full 4.
    EXPECT_EQ(result.trophiesGained, 4);
    EXPECT_EQ(Player().GetAreaProgress("harbour")->GetTrackProgress("sprint").Trophies, 4);
}

TEST_F(ProgressionTest, AreaUnlocksAtExactlyTheRequirementAndSavesEveryTime) {
    // One trophy short of the canyon's 10.
    Player().Wallet.trophyCount = 9;
    Player().UnlockArea("canyon");
    EXPECT_FALSE(Player().AreaUnlocked("canyon"));
    EXPECT_TRUE(engine::Prefs::HasKey(PrefKeys::Data)) << "saved also when nothing changed";

    Player().Wallet.trophyCount = 10;
    Player().UnlockArea("canyon");
    ASSERT_TRUE(Player().AreaUnlocked("canyon"));
    EXPECT_EQ(Player().Wallet.trophyCount, 10) << "trophies are a threshold, not a price";
    const AreaProgress* canyon = Player().GetAreaProgress("canyon");
    ASSERT_EQ(canyon->TrackProgresses.size(), 1u);
    EXPECT_EQ(canyon->TrackProgresses[0].TrackId, "helix");
    EXPECT_EQ(canyon->TrackProgresses[0].Trophies, 0);

    // The key is removed so that its return proves a new save, although the area was already
    // unlocked and nothing changed.
    engine::Prefs::DeleteKey(PrefKeys::Data);
    Player().UnlockArea("canyon");
    // A repeated unlock must not add a second record for the same area.
    EXPECT_EQ(Player().AreaProgresses.size(), 1u);
    EXPECT_TRUE(engine::Prefs::HasKey(PrefKeys::Data));
}

TEST_F(ProgressionTest, UnknownAreaIsAnErrorLineAndNoSave) {
    engine::LogCapture log;
    Player().UnlockArea("atlantis");
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "AREA NOT FOUND: atlantis"), 1);
    EXPECT_TRUE(Player().AreaProgresses.empty());
    // An area that exists but is still out of reach does save; an unknown id ends before that
    // point.
    EXPECT_FALSE(engine::Prefs::HasKey(PrefKeys::Data));
}

TEST_F(ProgressionTest, ShipUnlockNeedsTheTrophiesAndHappensOnce) {
    // This node offers ship_02 for 5 trophies, so 4 and 5 test both sides of the limit.
    const CarUnlockNode& unlock = Area(0).carUnlocks[0];
    Player().Wallet.trophyCount = 4;
    EXPECT_FALSE(Player().TryUnlockShip(unlock));
    EXPECT_FALSE(User::CarIdOwned("ship_02"));
    Player().Wallet.trophyCount = 5;
    EXPECT_TRUE(Player().TryUnlockShip(unlock));
    EXPECT_TRUE(User::CarIdOwned("ship_02"));
    // The trophies are compared, not spent.
    EXPECT_EQ(Player().Wallet.trophyCount, 5);
    EXPECT_FALSE(Player().TryUnlockShip(unlock)) << "already owned";
    EXPECT_EQ(Player().OwnedShips.size(), 2u);
    SaveLoad::Load();
    EXPECT_TRUE(User::CarIdOwned("ship_02"));
}

TEST_F(ProgressionTest, UpgradeRules) {
    struct Case {
        const char* name;
        const char* carId;
        int statIndex;
        int level;
        int credits;
        bool bought;
        int cost;
        int creditsAfter;
    };
    for (Case c : {
             Case{"level 0 uses the first price", "ship_01", 0, 0, 100, true, 10, 90},
             Case{"exactly enough credits", "ship_01", 1, 2, 30, true, 30, 0},
             Case{"level 6 uses the last price", "ship_01", 2, 6, 100, true, 70, 30},
             Case{"level 7 is the maximum", "ship_01", 3, 7, 1000, false, -1, 1000},
             Case{"credits short report the price", "ship_01", 0, 3, 39, false, 40, 39},
             Case{"not owned", "ship_05", 0, 0, 100, false, -1, 100},
             Case{"index below 0", "ship_01", -1, 0, 100, false, -1, 100},
             Case{"index above 3", "ship_01", 4, 0, 100, false, -1, 100},
         }) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Taken after SetUp, which loads a new profile; a reference from the previous round would
        // no longer be valid. It holds for this round because no ship is added.
        Ship& ship = Player().OwnedShips[0];
        // Level returns null for an index outside 0 to 3, so those cases leave the ship unchanged.
        if (int* level = ship.Level(c.statIndex)) {
            *level = c.level;
        }
        Player().Wallet.credits = c.credits;
        // A value no rule produces: if a refused upgrade left the cost unwritten, 12345 would show
        // up in the comparison.
        int cost = 12345;
        EXPECT_EQ(User::TryUpgradeShip(c.carId, c.statIndex, cost), c.bought);
        // -1 means that no price applies: highest level, ship not owned, or bad index. Too few
        // credits still report the real price, as with 40 when the wallet holds 39.
        EXPECT_EQ(cost, c.cost);
        EXPECT_EQ(Player().Wallet.credits, c.creditsAfter);
        // The std::string makes this compare the text; two const char pointers would compare
        // addresses.
        if (ship.Level(c.statIndex) != nullptr && c.carId == std::string("ship_01")) {
            EXPECT_EQ(*ship.Level(c.statIndex), c.bought ? c.level + 1 : c.level);
        }
        EXPECT_EQ(engine::Prefs::HasKey(PrefKeys::Data), c.bought);
    }
}

TEST_F(ProgressionTest, UpgradeFromSixToSevenThenStops) {
    Player().OwnedShips[0].speedUpgradeLevel = 6;
    int cost = 0;
    EXPECT_TRUE(User::TryUpgradeShip("ship_01", Ship::Speed, cost));
    EXPECT_EQ(cost, 70);
    EXPECT_EQ(Player().OwnedShips[0].speedUpgradeLevel, 7);
    EXPECT_FALSE(User::TryUpgradeShip("ship_01", Ship::Speed, cost));
    // The refused call overwrites the 70 left by the purchase.
    EXPECT_EQ(cost, -1);
}

TEST_F(ProgressionTest, EffectiveStatsAddThreePerLevel) {
    Ship ship("ship_02");
    ship.speedUpgradeLevel = 2;
    ship.accelerationUpgradeLevel = 1;
    ship.weaponsUpgradeLevel = 7;
    // Two levels add 2 × 3 to the base of 102. Likewise seven weapon levels lift 10 to 31, and
    // boost without a level stays at 20.
    EXPECT_FLOAT_EQ(ship.GetSpeed(), 102.0f + 6.0f);
    EXPECT_FLOAT_EQ(ship.GetAcceleration(), 53.0f);
    EXPECT_FLOAT_EQ(ship.GetBoost(), 20.0f);
    EXPECT_FLOAT_EQ(ship.GetWeapons(), 31.0f);

    engine::LogCapture log;
    // An unknown ship yields a speed of 0 and one error line instead of failing.
    EXPECT_FLOAT_EQ(Ship("ship_99").GetSpeed(), 0.0f);
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "CAR NOT FOUND: ship_99"), 1);
}

TEST(BestResults, EachFieldKeepsItsOwnBest) {
    struct Case {
        const char* name;
        std::vector<GenericProgressStats> results; // applied at difficulty 0 in order
        int bestFinish;
        float bestTime;
    };
    // Lower is better for both fields, and they are judged separately: 4th in 80 s followed by 2nd
    // in 90 s keeps 2 and 80, a pair no single race produced. A stored -1 means no time yet, so
    // 500 replaces it although it is larger.
    for (const Case& c : {
             Case{"first result is taken", {{4, 80.0f}}, 4, 80.0f},
             Case{"better finish, worse time", {{4, 80.0f}, {2, 90.0f}}, 2, 80.0f},
             Case{"worse finish, better time", {{4, 80.0f}, {6, 70.0f}}, 4, 70.0f},
             Case{"0 is a real finish (1st)", {{0, 80.0f}, {3, 60.0f}}, 0, 60.0f},
             Case{"a stored -1 time takes any time", {{2, -1.0f}, {5, 500.0f}}, 2, 500.0f},
         }) {
        SCOPED_TRACE(c.name);
        GenericProgress progress("loop");
        for (const GenericProgressStats& result : c.results) {
            progress.SetTrackStatsAtDifficulty(0, result);
        }
        EXPECT_EQ(progress.GetTrackStatsAtDifficulty(0).BestFinish, c.bestFinish);
        EXPECT_FLOAT_EQ(progress.GetTrackStatsAtDifficulty(0).BestTime, c.bestTime);
    }
}

TEST(BestResults, HigherDifficultyPadsTheListAndLogsTheCount) {
    GenericProgress progress("loop");
    engine::LogCapture log;
    // The list is empty, so storing at index 2 first fills 0 and 1 with -1 entries and the list
    // ends up with three.
    progress.SetTrackStatsAtDifficulty(2, GenericProgressStats(3, 75.5f));
    EXPECT_TRUE(log.Contains("Track stats count: 3difficulty: 2"));
    ASSERT_EQ(progress.TrackStatsArray.size(), 3u);
    for (int difficulty : {0, 1}) {
        EXPECT_EQ(progress.GetTrackStatsAtDifficulty(difficulty).BestFinish, -1);
        EXPECT_EQ(progress.GetTrackStatsAtDifficulty(difficulty).BestTime, -1.0f);
    }
    EXPECT_EQ(progress.GetTrackStatsAtDifficulty(2).BestFinish, 3);
    // A difficulty past the list reads as "none yet" and stores nothing.
    EXPECT_EQ(progress.GetTrackStatsAtDifficulty(5).BestFinish, -1);
    // The lookup at 5 must not pad the list the way storing does.
    EXPECT_EQ(progress.TrackStatsArray.size(), 3u);
}

TEST_F(ProgressionTest, TrackAndCupResultsAreKeptApartAndSaved) {
    // Both calls use the id "loop", so tracks and cups sharing one list would overwrite each
    // other.
    Player().SetTrackProgress("loop", 0, 2, 61.5f);
    Player().SetCupProgress("loop", 0, 7, 300.0f);
    SaveLoad::Load();
    EXPECT_EQ(Player().GetTrackProgressById("loop").GetTrackStatsAtDifficulty(0).BestFinish, 2);
    EXPECT_FLOAT_EQ(Player().GetCupProgressById("loop").GetTrackStatsAtDifficulty(0).BestTime, 300.0f);

    // Reading a track that has no entry appends one but writes nothing.
    std::string stored = engine::Prefs::GetString(PrefKeys::Data);
    Player().GetTrackProgressById("helix");
    // The two entries are "loop", stored above, and "helix", added by the lookup.
    EXPECT_EQ(Player().TrackProgressArray.size(), 2u);
    EXPECT_EQ(engine::Prefs::GetString(PrefKeys::Data), stored);
}

TEST_F(ProgressionTest, SelectingAShipSaves) {
    // A new profile does not own ship_07; the selection is stored all the same.
    Player().SetSelectedShip("ship_07");
    SaveLoad::Load();
    EXPECT_EQ(Player().SelectedShipId, "ship_07");
}

} // namespace
} // namespace game
