// Profiles no play can produce: edited by hand, restored with database tools, or made to break the game.

#include "GameFixture.h"

#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <engine/prefs/SqlitePrefsStore.h>
#include <game/JsonFields.h>
#include <game/PrefKeys.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace game {
namespace {

using testing::GameFixture;

// The folder comes from a macro that the build has to define.
const std::filesystem::path kHostile = std::filesystem::path(HALVANE_HOSTILE_DIR);

// Reads the file in binary mode, so no byte is translated. A file that cannot be opened marks the
// test as failed but still returns an empty string, since EXPECT does not stop the test.
std::string ReadFixture(const std::filesystem::path& relative) {
    std::ifstream in(kHostile / relative, std::ios::binary);
    EXPECT_TRUE(in) << (kHostile / relative);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Depth 3 gives "[[[]]]", which is valid JSON at any depth from 1.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The keys a load left under "Data.unreadable.", found through its error line.
std::string BackupKeyIn(const engine::LogCapture& log) {
    // Takes the first error line that names such a key.
    for (const engine::LogLine& line : log.Lines()) {
        auto start = line.message.find(PrefKeys::DataUnreadablePrefix);
        if (line.level == engine::Log::Level::Error && start != std::string::npos) {
            // The key runs up to the next quote mark. Without one, find returns npos and substr
            // takes the rest of the message.
            return line.message.substr(start, line.message.find('"', start) - start);
        }
    }
    return {};
}

// Adds stored databases to the small world. A test that calls InstallDatabase has to load again
// afterwards, because SetUp has already loaded a profile from empty preferences.
class HostileProfileTest : public GameFixture {
protected:
    // Installs the database `fixture` (copied into a folder of its own) as the player's preferences.
    void InstallDatabase(const std::string& fixture) {
        // mkdtemp replaces the six X characters in place, so it needs this writable string, which
        // then holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "halvane-hostile-XXXXXX").string();
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        // Works on a copy because saving writes to the database, and the fixture has to stay the
        // same for the next run. The store looks for its own fixed file name in the folder.
        std::filesystem::copy_file(kHostile / "prefs" / fixture, _folder / engine::SqlitePrefsStore::kFileName);
        ASSERT_TRUE(engine::Prefs::InstallDatabase(_folder));
    }
    void TearDown() override {
        // The database store is replaced before its folder is deleted.
        engine::Prefs::Install(nullptr);
        if (!_folder.empty()) {
            // Does nothing if the folder is already gone, so TearDown can run twice, as it does
            // when a test calls it itself.
            std::filesystem::remove_all(_folder);
        }
        GameFixture::TearDown();
    }

    // Stays empty in tests without a database, and TearDown then deletes nothing.
    std::filesystem::path _folder;
};

TEST(DescribeTest, QuotesADeeplyNestedValueWithoutWalkingIt) {
    // Far deeper than any call stack holds frames for: writing it out whole would take the game down.
    auto deep = nlohmann::json::parse(Nested(200'000));
    std::string quoted = json_fields::Describe(deep);
    // A quote is cut after 40 characters and then marked with three dots.
    EXPECT_EQ(quoted, std::string(40, '[') + "...");

    auto ordered = nlohmann::ordered_json::parse(R"({"a":[1,2.5,"x",null,true,{"b":{}}],"c":"long text here"})");
    // The 40th character is the colon after "c". The ordered type keeps the keys as written, which
    // makes the cut predictable.
    EXPECT_EQ(json_fields::Describe(ordered), R"({"a":[1,2.5,"x",null,true,{"b":{}}],"c":...)");
    EXPECT_EQ(json_fields::Describe(nlohmann::json::parse(R"([[],{},[[]]])")), "[[],{},[[]]]");
    // The opening quote mark counts towards the 40, which leaves room for 39 letters; the closing
    // one is cut off.
    EXPECT_EQ(json_fields::Describe(nlohmann::json(std::string(100'000, 'z'))), "\"" + std::string(39, 'z') + "...");
    // A string cut inside a character is still quoted, never thrown over.
    EXPECT_NO_THROW(json_fields::Describe(nlohmann::json(std::string(39, 'a') + "\xc3\xa9\xc3\xa9")));
}

TEST_F(HostileProfileTest, ADeeplyNestedValueIsRefusedUnparsedAndKept) {
    // The 900 credits are well formed, yet they must not show up below: one value nested too
    // deeply refuses the whole profile.
    const std::string name = R"({"Name":)" + Nested(100'000) + R"(,"Wallet":{"credits":900,"trophyCount":3}})";
    // 70 levels is just past the limit of 64, while the other text is far beyond it.
    const std::string wallet = R"({"Name":"","Wallet":)" + Nested(70) + "}";
    for (const std::string& text : {name, wallet}) {
        SetUp();
        // Stored after SetUp has loaded an empty profile, so the second Load is the one that meets
        // this text.
        engine::Prefs::SetString(PrefKeys::Data, text);
        engine::LogCapture log;
        SaveLoad::Load();
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains("nested deeper than 64 levels"));
        EXPECT_EQ(engine::Prefs::GetString(BackupKeyIn(log)), text);
        EXPECT_EQ(Player().Wallet.credits, User::kStarterCredits);
    }
}

TEST_F(HostileProfileTest, ValuesNoPlayReachesAreRefusedFieldByField) {
    // Each value takes the new profile's, with the usual error line; the rest of the profile is kept.
    const std::string text = ReadFixture("profile/huge_numbers.json");
    engine::Prefs::SetString(PrefKeys::Data, text);
    engine::LogCapture log;
    SaveLoad::Load();
    ASSERT_EQ(log.Count(engine::Log::Level::Error), 1);
    const std::string& line = log.Lines().back().message;
    EXPECT_NE(line.find("/TrackProgressArray/0/TrackStatsArray/0/BestFinish: expected an integer from -1 to "
                        "1000000000, got 2147483647"),
              std::string::npos)
        << line;
    // One value is named and five are counted, which matches the six checked below: two node
    // trophies, the credits, the trophy count, the best finish and the best time.
    EXPECT_NE(line.find("and 5 more"), std::string::npos) << line;
    EXPECT_EQ(engine::Prefs::GetString(BackupKeyIn(log)), text);

    const User& user = Player();
    ASSERT_EQ(user.AreaProgresses.size(), 1u);
    EXPECT_EQ(user.AreaProgresses[0].TrackProgresses[0].Trophies, 0);
    EXPECT_EQ(user.AreaProgresses[0].TrackProgresses[1].Trophies, 0) << "-2147483648 refused too";
    EXPECT_EQ(user.AreaProgresses[0].TrackProgresses[2].Trophies, 5) << "a sound neighbour is kept";
    EXPECT_EQ(user.Wallet.credits, User::kStarterCredits);
    EXPECT_EQ(user.Wallet.trophyCount, 0);
    ASSERT_EQ(user.TrackProgressArray.size(), 1u);
    ASSERT_EQ(user.TrackProgressArray[0].TrackStatsArray.size(), 1u);
    // -1 stands for no finish yet; 0 would be a real result.
    EXPECT_EQ(user.TrackProgressArray[0].TrackStatsArray[0].BestFinish, -1);
    EXPECT_EQ(user.TrackProgressArray[0].TrackStatsArray[0].BestTime, -1.0f) << "1e39 is no single-precision time";
    EXPECT_EQ(user.SelectedShipId, "ship_02");

    // Winning the node pays as on a fresh node, and nothing in the sums overflows.
    RaceResult result = Player().RaceComplete(Area(0), Node(0, 0), 1, 60.0f, 0);
    EXPECT_EQ(result.trophiesGained, 5);
    EXPECT_EQ(Player().Wallet.trophyCount, 5);
}

TEST_F(HostileProfileTest, AProfileStoredAsABlobIsKeptAsItIsAndANewOneStarts) {
    for (const char* fixture : {"data_blob.db", "data_kind7.db"}) {
        SCOPED_TRACE(fixture);
        SetUp();
        InstallDatabase(fixture);
        engine::LogCapture log;
        SaveLoad::Load();
        ASSERT_EQ(log.Count(engine::Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains("not text")) << log.Lines().back().message;
        const std::string backup = BackupKeyIn(log);
        ASSERT_FALSE(backup.empty()) << log.Lines().back().message;
        EXPECT_EQ(Player().Wallet.credits, User::kStarterCredits);

        // The first save writes the new profile; the copy still holds the stored value byte for byte.
        const std::optional<std::string> before = engine::Prefs::Store().DescribeUnreadable(backup);
        // The copy is described before and after this save, so a save that touched it would show
        // as a difference.
        SaveLoad::Save();
        EXPECT_EQ(engine::Prefs::Store().DescribeUnreadable(backup), before);
        // Without this, two empty descriptions would also compare equal and prove nothing.
        ASSERT_TRUE(before.has_value());
        // No description means that the value under the main key is readable again.
        EXPECT_EQ(engine::Prefs::Store().DescribeUnreadable(PrefKeys::Data), std::nullopt);
        EXPECT_EQ(engine::Prefs::GetInt(PrefKeys::RaceTutorial), 1) << "the other preferences are untouched";
        // Called by hand because `_folder` remembers one folder; the next round would overwrite it
        // and leave this one behind.
        TearDown();
    }
}

TEST_F(HostileProfileTest, AProfileStoredAsANumberIsKeptAsItIs) {
    engine::Prefs::SetInt(PrefKeys::Data, 12345);
    engine::LogCapture log;
    SaveLoad::Load();
    ASSERT_EQ(log.Count(engine::Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains("an integer, not text"));
    // The copy keeps its type as well: it reads back as the integer 12345, not as text.
    EXPECT_EQ(engine::Prefs::GetInt(BackupKeyIn(log)), 12345);
    EXPECT_EQ(Player().Wallet.credits, User::kStarterCredits);
}

} // namespace
} // namespace game
