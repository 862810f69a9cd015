/*
 * Checks that the player's profile survives being stored as JSON text under one preference key and
 * read back. PlayABit changes the profile through User, and the result reaches the store without
 * an explicit save; LoadStored goes the other way, planting raw text in the store and loading it.
 * The profile in memory is shared through SaveLoad::GetUser, so tests that need proof of a real
 * reload overwrite it with a new profile before loading.
 */
#include "GameFixture.h"

#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <engine/prefs/SqlitePrefsStore.h>
#include <game/PrefKeys.h>

#include <fmt/core.h>
#include <unistd.h>

#include <filesystem>

namespace game {
namespace {

using testing::GameFixture;

class SaveLoadTest : public GameFixture {
protected:
    // A profile that touches every record: results, ships with levels, areas with trophies.
    void PlayABit() {
        User& user = Player();
        user.UnlockArea("harbour");
        user.RaceComplete(Area(0), Node(0, 0), 3, 61.7f, 2);
        // This is a plain field write, so it relies on a later call in this method to carry the 12
        // into the stored document.
        user.Wallet.trophyCount = 12;
        user.UnlockArea("canyon");
        user.TryUnlockShip(Area(1).carUnlocks[0]);
        int cost = 0;
        User::TryUpgradeShip("ship_03", Ship::Boost, cost);
        // The result goes into slot 1 of the track's stats. Slot 0 has no result yet, so the
        // stored array gets a placeholder there with -1 for both the finish and the time.
        user.SetTrackProgress("loop", 1, 2, 61.7f);
        user.SetCupProgress("Harbour Cup", 0, 5, 312.25f);
        user.SetSelectedShip("ship_03");
    }

    // Loads `text` as the stored profile; returns the error lines and the backup key's value.
    std::pair<int, std::string> LoadStored(const std::string& text) {
        // The text is planted before the log capture opens, so the returned count covers just the
        // lines written by the load.
        engine::Prefs::SetString(PrefKeys::Data, text);
        engine::LogCapture log;
        SaveLoad::Load();
        std::string backup;
        for (const engine::LogLine& line : log.Lines()) {
            // The backup key is known here by its prefix alone, so its full name is taken from the
            // error message: from the prefix up to the closing quote. If no error line names a
            // key, the returned backup stays empty.
            auto start = line.message.find(PrefKeys::DataUnreadablePrefix);
            if (line.level == engine::Log::Level::Error && start != std::string::npos) {
                auto end = line.message.find('"', start);
                backup = engine::Prefs::GetString(line.message.substr(start, end - start));
            }
        }
        return {log.Count(engine::Log::Level::Error), backup};
    }
};

TEST_F(SaveLoadTest, DocumentKeepsTheKeysInTheirOrder) {
    PlayABit();
    // The whole text is compared, so key order and number format both count: 61.7f must be written
    // as 61.7, and a whole float keeps its decimal, as in -1.0. A renamed or moved key fails here
    // even if loading would still accept it.
    const std::string expected =
        R"({"Name":"",)"
        R"("TrackProgressArray":[{"TrackId":"loop","TrackStatsArray":[{"BestFinish":-1,"BestTime":-1.0},)"
        R"({"BestFinish":2,"BestTime":61.7}]}],)"
        R"("CupProgressArray":[{"TrackId":"Harbour Cup","TrackStatsArray":[{"BestFinish":5,"BestTime":312.25}]}],)"
        R"("OwnedShips":[{"shipId":"ship_01","speedUpgradeLevel":0,"accelerationUpgradeLevel":0,)"
        R"("boostUpgradeLevel":0,"weaponsUpgradeLevel":0},{"shipId":"ship_03","speedUpgradeLevel":0,)"
        R"("accelerationUpgradeLevel":0,"boostUpgradeLevel":1,"weaponsUpgradeLevel":0}],)"
        R"("AreaProgresses":[{"AreaId":"harbour","TrackProgresses":[{"TrackId":"loop","Trophies":4},)"
        R"({"TrackId":"sprint","Trophies":0}]},{"AreaId":"canyon","TrackProgresses":[{"TrackId":"helix","Trophies":0}]}],)"
        R"("Wallet":{"credits":436,"trophyCount":12},)"
        R"("SelectedShipId":"ship_03"})";
    EXPECT_EQ(engine::Prefs::GetString(PrefKeys::Data), expected);
}

TEST_F(SaveLoadTest, SavedReloadedInANewProcessAndSavedAgainIsByteIdentical) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // database; anything left under the same name is removed first.
    auto folder = std::filesystem::temp_directory_path() / fmt::format("halvane-saveload-{0}", ::getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(engine::Prefs::InstallDatabase(folder));
    SaveLoad::Load();
    PlayABit();
    std::string first = engine::Prefs::GetString(PrefKeys::Data);

    // A new process: the database opened afresh, the profile loaded from it, then saved unchanged.
    engine::Prefs::Install(nullptr);
    // With the profile in memory replaced, the text saved below can match the first one only if
    // the load really filled it from the database.
    SaveLoad::GetUser() = User::NewProfile();
    ASSERT_TRUE(engine::Prefs::InstallDatabase(folder));
    SaveLoad::Load();
    SaveLoad::Save();
    EXPECT_EQ(engine::Prefs::GetString(PrefKeys::Data), first);
    // The store is let go before its folder is deleted, so no database is in use there when the
    // files disappear.
    engine::Prefs::Install(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(SaveLoadTest, QuittingSavesALoadedProfileAndWritesNothingForANewOne) {
    // A new player who quits before changing anything leaves no profile behind.
    SaveLoad::SaveBeforeQuit();
    EXPECT_FALSE(engine::Prefs::HasKey(PrefKeys::Data));

    // The played profile is stored first and then loaded, because the quit save is expected to
    // write only for a profile that came from the store.
    PlayABit();
    SaveLoad::Load();
    // A change that never reached the store is written when the window closes.
    Player().Wallet.credits += 7;
    // PlayABit leaves 436 credits, so the value expected back is 443. Wiping the profile in memory
    // before the second load means that number has to come from what the quit save wrote.
    int credits = Player().Wallet.credits;
    SaveLoad::SaveBeforeQuit();
    SaveLoad::GetUser() = User::NewProfile();
    SaveLoad::Load();
    EXPECT_EQ(Player().Wallet.credits, credits);
}

TEST_F(SaveLoadTest, LoadWritesAPlayerDataSummaryButNeverTheProfile) {
    PlayABit();
    SaveLoad::GetUser().Name = "Ada Private";
    SaveLoad::Save();
    // The stored text is kept because the summary line must report its exact size in bytes, next
    // to the credits of the profile just loaded.
    std::string stored = engine::Prefs::GetString(PrefKeys::Data);
    engine::LogCapture log;
    SaveLoad::Load();
    ASSERT_EQ(log.Count(engine::Log::Level::Info, "Player data: "), 1);
    EXPECT_TRUE(log.Contains(
        fmt::format("Player data: {0} bytes, {1} credits", stored.size(), SaveLoad::GetUser().Wallet.credits)));
    EXPECT_FALSE(log.Contains("Ada Private"));
    EXPECT_FALSE(log.Contains("\"Wallet\""));
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

TEST_F(SaveLoadTest, UnreadableProfileIsKeptAndANewOneStarts) {
    // The four texts fail in different ways: JSON cut off in the middle, no JSON at all, valid
    // JSON whose root is an array instead of an object, and nothing at all.
    for (const std::string& text : {std::string("{\"Name\":\"\",\"Wallet\":{\"credits\":5"), std::string("not json"),
                                    std::string("[1,2,3]"), std::string("")}) {
        SCOPED_TRACE(text);
        // The framework runs the setup once per test, not per loop pass, so it is repeated here
        // for each text.
        SetUp();
        auto [errors, backup] = LoadStored(text);
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(backup, text);
        EXPECT_EQ(Player().Wallet.credits, 100);
        EXPECT_EQ(Player().SelectedShipId, "ship_01");
        EXPECT_EQ(engine::Prefs::GetString(PrefKeys::Data), text) << "nothing overwritten until the next change";
    }
}

TEST_F(SaveLoadTest, MissingOrMistypedKeysTakeNewProfileValuesAndKeepTheRest) {
    struct Case {
        const char* name;
        std::string text;
        int credits;
        int trophies;
        std::size_t ships;
        std::string selected;
    };
    // Each case damages one part and expects its neighbours to survive. With "credits as text" the
    // credits fall back to 100 while the 7 trophies beside them are kept; 3.9 is not cut to 3 but
    // also becomes 100; in the ship list the bare 7 is dropped and ship_02 stays.
    for (const Case& c : {
             Case{"no wallet", R"({"OwnedShips":[{"shipId":"ship_04"}],"SelectedShipId":"ship_04"})", 100, 0, 1,
                  "ship_04"},
             Case{"credits as text", R"({"Wallet":{"credits":"lots","trophyCount":7},"SelectedShipId":"ship_01"})", 100,
                  7, 1, "ship_01"},
             Case{"credits 3.9", R"({"Wallet":{"credits":3.9,"trophyCount":2}})", 100, 2, 1, "ship_01"},
             Case{"a ship that is not an object", R"({"OwnedShips":[7,{"shipId":"ship_02","speedUpgradeLevel":3}]})",
                  100, 0, 1, "ship_01"},
         }) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto [errors, backup] = LoadStored(c.text);
        // One error line covers the whole load however many keys were replaced, and the backup
        // holds the full original text even though part of it could be read.
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(backup, c.text);
        EXPECT_EQ(Player().Wallet.credits, c.credits);
        EXPECT_EQ(Player().Wallet.trophyCount, c.trophies);
        EXPECT_EQ(Player().OwnedShips.size(), c.ships);
        EXPECT_EQ(Player().SelectedShipId, c.selected);
    }
    // The readable ship of the last case kept its level.
    EXPECT_EQ(Player().OwnedShips[0].shipId, "ship_02");
    EXPECT_EQ(Player().OwnedShips[0].speedUpgradeLevel, 3);
}

} // namespace
} // namespace game
