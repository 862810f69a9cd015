/*
 * Checks which analytics events the game rules send and what the client does with them. The rules
 * run on the fixture's player, and their events are read back through an AnalyticsCapture that has
 * to exist before the action under test. The client is one shared instance, so the tests that look
 * at its events file first initialize it with settings read from a folder that each setup empties.
 * The settings come from a file in that folder or from a map used as the environment, and the last
 * test turns the whole path off.
 */
#include "GameFixture.h"

#include <engine/log/Log.h>
#include <game/AnalyticsSettings.h>
#include <game/ProductAnalyticsClient.h>
#include <game/TamskAnalytics.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace game {
namespace {

using testing::GameFixture;

// Thirty-two hexadecimal digits with letters in both cases, a form the settings must accept
// without a warning.
constexpr const char* kKey = "0123456789abcdef0123456789ABCDEF";

// The lambda holds its own copy of the map, so it outlives the argument. A name missing from the
// map gives nullopt, not an empty string, just like a variable that is not set.
AnalyticsSettings::Environment EnvironmentOf(std::map<std::string, std::string> values) {
    return [values](std::string_view name) -> std::optional<std::string> {
        auto found = values.find(std::string(name));
        return found != values.end() ? std::optional<std::string>(found->second) : std::nullopt;
    };
}

// A file that cannot be opened gives no lines, so its absence shows as a wrong count and not as an
// exception.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

class AnalyticsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The process id keeps test programs that run side by side out of each other's folder.
        // Clearing the folder first drops leftovers of an earlier process with the same id and
        // lets a test call SetUp again.
        _folder = std::filesystem::temp_directory_path() / fmt::format("halvane-analytics-{0}", ::getpid());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(_folder);
        GameFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // later Read opens it.
    void WriteSettings(const std::string& text) { std::ofstream(_folder / AnalyticsSettings::kFileName) << text; }
    std::filesystem::path EventsFile() const { return _folder / ProductAnalyticsClient::kFileName; }

    std::filesystem::path _folder;
};

TEST_F(AnalyticsTest, TrophyProgressCountsUpToTheWallet) {
    struct Case {
        const char* name;
        int walletBefore;
        int earlierPosition; // 0: the node is fresh
        int position;
        std::vector<int> counts;
    };
    // A fresh win from 10 trophies reports five counts, 10 to 14. A win after an earlier 40th
    // place reports only 1 to 4, and a repeat that is no better than the earlier result reports
    // none.
    for (const Case& c : {
             Case{"first win with 10 trophies", 10, 0, 1, {10, 11, 12, 13, 14}},
             Case{"first 40th", 0, 0, 40, {0}},
             Case{"40th then 1st", 0, 40, 1, {1, 2, 3, 4}},
             Case{"repeat with a worse result", 0, 1, 3, {}},
             Case{"repeat win", 0, 1, 1, {}},
         }) {
        SCOPED_TRACE(c.name);
        // Runs the setup again for each case, since the cases share one test body and would
        // otherwise build on each other's results.
        SetUp();
        Player().Wallet.trophyCount = c.walletBefore;
        Player().UnlockArea("harbour");
        // The earlier race runs before the capture exists, so its events do not mix with those of
        // the race being checked.
        if (c.earlierPosition > 0) {
            Player().RaceComplete(Area(0), Node(0, 0), c.earlierPosition, 70.0f, 0);
        }
        AnalyticsCapture capture;
        Player().RaceComplete(Area(0), Node(0, 0), c.position, 65.5f, 3);
        ASSERT_FALSE(capture.Events().empty());
        const AnalyticsEvent& ended = capture.Events()[0];
        EXPECT_EQ(ended.name, "RACE_ENDED");
        EXPECT_EQ(std::get<std::string>(*ended.Find("TrackId")), "loop");
        // The event carries what the finishing place is worth, even for a repeat that brings no
        // progress events.
        EXPECT_EQ(std::get<int>(*ended.Find("Trophies")), User::TrophiesForPosition(c.position));
        EXPECT_EQ(std::get<int>(*ended.Find("Position")), c.position);
        EXPECT_FLOAT_EQ(std::get<float>(*ended.Find("RaceTime")), 65.5f);
        EXPECT_EQ(std::get<int>(*ended.Find("WeaponsUsed")), 3);
        std::vector<int> counts;
        // Event 0 is RACE_ENDED, so counting starts at 1, and whatever follows must be
        // TROPHY_PROGRESS in rising order.
        for (std::size_t i = 1; i < capture.Events().size(); ++i) {
            EXPECT_EQ(capture.Events()[i].name, "TROPHY_PROGRESS");
            counts.push_back(std::get<int>(*capture.Events()[i].Find("TrophyCount")));
        }
        EXPECT_EQ(counts, c.counts);
    }
}

TEST_F(AnalyticsTest, ProgressRulesSendTheirEventsAndFailuresSendNothing) {
    AnalyticsCapture capture;
    int cost = 0;
    // With 5 credits the upgrade and the ship are both refused, and neither area id opens, so four
    // attempts leave the capture empty.
    Player().Wallet.credits = 5;
    EXPECT_FALSE(User::TryUpgradeShip("ship_01", Ship::Speed, cost));
    EXPECT_FALSE(Player().TryUnlockShip(Area(0).carUnlocks[0]));
    Player().UnlockArea("canyon");
    Player().UnlockArea("atlantis");
    EXPECT_TRUE(capture.Events().empty());

    Player().Wallet.credits = 100;
    Player().Wallet.trophyCount = 10;
    EXPECT_TRUE(User::TryUpgradeShip("ship_01", Ship::Boost, cost));
    EXPECT_TRUE(Player().TryUnlockShip(Area(0).carUnlocks[0]));
    Player().UnlockArea("canyon");
    // The second unlock of the same area must add nothing: four calls, three events.
    Player().UnlockArea("canyon");
    ASSERT_EQ(capture.Events().size(), 3u);
    EXPECT_EQ(capture.Events()[0].name, "SHIP_UPGRADED");
    EXPECT_EQ(std::get<std::string>(*capture.Events()[0].Find("ShipId")), "ship_01");
    // The stat goes out as a plain number, so this pins Ship::Boost to 2 for whoever reads the
    // events.
    EXPECT_EQ(std::get<int>(*capture.Events()[0].Find("StatIndex")), 2);
    EXPECT_EQ(std::get<int>(*capture.Events()[0].Find("StatLevel")), 1);
    EXPECT_EQ(capture.Events()[1].name, "SHIP_UNLOCKED");
    EXPECT_EQ(std::get<std::string>(*capture.Events()[1].Find("ShipId")), "ship_02");
    EXPECT_EQ(capture.Events()[2].name, "AREA_UNLOCKED");
    EXPECT_EQ(std::get<std::string>(*capture.Events()[2].Find("AreaId")), "canyon");

    capture.Clear();
    TamskAnalytics::OnGameQuit("loop", 3, 2);
    EXPECT_TRUE(capture.Events().empty()) << "a quit has no event";
}

TEST_F(AnalyticsTest, EventsAreJsonLinesInTheDataFolderWithoutTheKey) {
    // Captures from before Initialize, so the search for the key below also covers lines logged
    // while the settings are read.
    engine::LogCapture log;
    ProductAnalyticsClient& client = ProductAnalyticsClient::SharedInstance();
    client.SetLogging(true);
    client.Initialize(AnalyticsSettings::Read(_folder, EnvironmentOf({{"HALVANE_ANALYTICS_KEY", kKey}})));
    EXPECT_TRUE(client.HasApiKey());
    TamskAnalytics::TutorialFunnel("Tutorial Started");
    TamskAnalytics::RaceStarted(Node(0, 0));
    TamskAnalytics::RaceEnded("tutorialTrack", 0, 2, 0, 61.7f, 1);

    // Nothing is flushed or closed here: each event must be in the file by the time its call
    // returns.
    std::vector<std::string> lines = Lines(EventsFile());
    ASSERT_EQ(lines.size(), 3u);
    nlohmann::ordered_json first = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(first["event"], "TUTORIAL_FUNNEL");
    EXPECT_EQ(first["properties"]["Step"], "Tutorial Started");
    // Only the length is compared, 24 characters with milliseconds and a final Z, because the
    // clock differs on every run.
    EXPECT_EQ(first["time"].get<std::string>().size(), std::string("2026-12-23T00:25:03.120Z").size());
    // Searches the raw line, since parsing would hide the order of the properties and the digits.
    // A 61.7f widened to double would print as 61.70000076293945.
    EXPECT_NE(lines[2].find(R"("properties":{"TrackId":"tutorialTrack","Trophies":0,"Position":2,"RaceTime":61.7,)"
                            R"("WeaponsUsed":1})"),
              std::string::npos)
        << lines[2];
    EXPECT_EQ(log.Count(engine::Log::Level::Info, "Analytics event: "), 3);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(kKey), std::string::npos);
    }
    for (const engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.message.find(kKey), std::string::npos) << line.message;
    }
}

TEST_F(AnalyticsTest, AnEventsFilePlantedAsALinkOrFifoIsReplacedNeverWrittenThrough) {
    ProductAnalyticsClient& client = ProductAnalyticsClient::SharedInstance();
    client.Initialize(AnalyticsSettings::Read(_folder, EnvironmentOf({})));
    const std::filesystem::path outside = _folder / "victim.txt";
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "FIFO");
        std::ofstream(outside, std::ios::trunc) << "not the game's\n";
        // Removes a link itself and not its target. On the second pass it clears the regular file
        // that the first pass left.
        std::filesystem::remove(EventsFile());
        if (link) {
            std::filesystem::create_symlink(outside, EventsFile());
        } else {
            // Nobody reads this FIFO, so a client that opened it for plain writing would block
            // here.
            ASSERT_EQ(::mkfifo(EventsFile().c_str(), 0600), 0);
        }
        TamskAnalytics::TutorialFunnel("Tutorial Started");
        EXPECT_EQ(Lines(outside), std::vector<std::string>{"not the game's"});
        // symlink_status does not follow links; a link to a regular file would pass a check made
        // with status.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(EventsFile())));
        EXPECT_EQ(Lines(EventsFile()).size(), 1u);
    }
    struct stat status {};
    // The mask drops the file type bits and leaves the permissions, read and write for the owner
    // alone.
    ASSERT_EQ(::stat(EventsFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the events are the player's alone";
}

TEST_F(AnalyticsTest, EventsFileIsCapped) {
    ProductAnalyticsClient& client = ProductAnalyticsClient::SharedInstance();
    constexpr std::uintmax_t kCap = 400;
    client.Initialize(AnalyticsSettings::Read(_folder, EnvironmentOf({})), kCap);
    // Each line holds a 24-character time besides the event's name and step, so forty lines far
    // exceed two files of 400 bytes and old events have to be dropped.
    for (int i = 0; i < 40; ++i) {
        TamskAnalytics::TutorialFunnel(fmt::format("Step {0}", i));
    }
    std::filesystem::path older = EventsFile();
    // Appends to the file name itself; the /= operator would name an entry inside a folder
    // instead.
    older += ".1";
    EXPECT_LE(std::filesystem::file_size(EventsFile()), kCap);
    EXPECT_LE(std::filesystem::file_size(older), kCap);
    std::vector<std::string> latest = Lines(EventsFile());
    ASSERT_FALSE(latest.empty());
    EXPECT_NE(latest.back().find("Step 39"), std::string::npos) << "the newest events are kept";
}

TEST_F(AnalyticsTest, SettingsFromEnvironmentOrFile) {
    struct Case {
        const char* name;
        std::string file;
        std::map<std::string, std::string> environment;
        bool enabled;
        bool hasKey;
        int warnings;
    };
    // A malformed key is dropped with one warning but leaves analytics on, and switching analytics
    // off does not discard a good key. Where both sources set the switch, the environment decides.
    for (const Case& c : {
             Case{"nothing set", "", {}, true, false, 0},
             Case{"key in the file", std::string("# halvane\nanalytics_key = ") + kKey + "\n", {}, true, true, 0},
             Case{"key in the environment", "", {{"HALVANE_ANALYTICS_KEY", kKey}}, true, true, 0},
             Case{"key of the wrong form", "analytics_key=1234\n", {}, true, false, 1},
             Case{"off in the file", std::string("analytics=off\nanalytics_key=") + kKey + "\n", {}, false, true, 0},
             Case{"off in the environment", "", {{"HALVANE_ANALYTICS", "off"}}, false, false, 0},
             Case{"environment wins", "analytics=off\n", {{"HALVANE_ANALYTICS", "on"}}, true, false, 0},
         }) {
        SCOPED_TRACE(c.name);
        // No setup runs between these cases, so the file of the previous one is removed by hand.
        std::filesystem::remove(_folder / AnalyticsSettings::kFileName);
        if (!c.file.empty()) {
            WriteSettings(c.file);
        }
        engine::LogCapture log;
        AnalyticsSettings settings = AnalyticsSettings::Read(_folder, EnvironmentOf(c.environment));
        EXPECT_EQ(settings.enabled, c.enabled);
        EXPECT_EQ(!settings.apiKey.empty(), c.hasKey);
        EXPECT_EQ(log.Count(engine::Log::Level::Warning), c.warnings);
        // A warning about a key must not quote it. The valid key contains 1234 as well, so this
        // covers every case.
        EXPECT_FALSE(log.Contains("1234"));
    }
}

TEST_F(AnalyticsTest, OffRecordsNothing) {
    WriteSettings("analytics=off\n");
    ProductAnalyticsClient& client = ProductAnalyticsClient::SharedInstance();
    client.Initialize(AnalyticsSettings::Read(_folder, EnvironmentOf({})));
    AnalyticsCapture capture;
    Player().UnlockArea("harbour");
    Player().RaceComplete(Area(0), Node(0, 0), 1, 50.0f, 0);
    TamskAnalytics::TutorialFunnel("Main Menu");
    EXPECT_TRUE(capture.Events().empty());
    // Being off means that the file is not even created, not merely that it stays empty.
    EXPECT_FALSE(std::filesystem::exists(EventsFile()));
}

} // namespace
} // namespace game
