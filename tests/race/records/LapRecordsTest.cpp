/*
 * Checks the table of best lap and race times, first in memory and then through its JSON file.
 * Offers answer whether the time became a record, and a record is written at once, so opening the
 * same folder again shows what reached the disk. Files that are malformed, out of range or not
 * regular files are refused with a logged reason, and the table then starts empty.
 */
#include "RecordsTestFolder.h"

#include <engine/log/Log.h>
#include <race/LapRecords.h>
#include <race/RecordFile.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <limits>

namespace race {
namespace {

using testing::TemporaryFolder;

TEST(LapRecordsTest, KeepsATimeOnlyWhenItIsBetter) {
    TemporaryFolder folder;
    LapRecords records = LapRecords::Open(folder.path());
    // No record is an empty optional, not a time of zero.
    EXPECT_FALSE(records.BestLap("harbour_loop"));
    EXPECT_TRUE(records.OfferLap("harbour_loop", "ship_01", 62.5f));
    EXPECT_FALSE(records.OfferLap("harbour_loop", "ship_01", 63.0f));
    EXPECT_FALSE(records.OfferLap("harbour_loop", "ship_01", 62.5f)) << "an equal lap is no record";
    EXPECT_TRUE(records.OfferLap("harbour_loop", "ship_01", 61.75f));
    EXPECT_FLOAT_EQ(*records.BestLap("harbour_loop", "ship_01"), 61.75f);
    // Another ship keeps its own best; the track's record is the best of them.
    EXPECT_TRUE(records.OfferLap("harbour_loop", "ship_02", 64.0f));
    EXPECT_FLOAT_EQ(*records.BestLap("harbour_loop", "ship_02"), 64.0f);
    // Without a ship the answer is the minimum over ships: of 61.75 and 64.0 it is 61.75.
    EXPECT_FLOAT_EQ(*records.BestLap("harbour_loop"), 61.75f);
    EXPECT_FALSE(records.BestLap("canyon_helix"));

    // Race times are kept per number of laps.
    EXPECT_TRUE(records.OfferRace("harbour_loop", "ship_01", 3, 190.0f));
    EXPECT_FALSE(records.OfferRace("harbour_loop", "ship_01", 3, 191.0f));
    EXPECT_TRUE(records.OfferRace("harbour_loop", "ship_01", 5, 320.0f));
    EXPECT_FLOAT_EQ(*records.BestRace("harbour_loop", 3), 190.0f);
    EXPECT_FLOAT_EQ(*records.BestRace("harbour_loop", 5), 320.0f);
    // Only 3 and 5 laps were offered; the lookup takes the exact lap count and does not fall back
    // on a neighbour.
    EXPECT_FALSE(records.BestRace("harbour_loop", 2));

    // Times that are no times never become records.
    for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        // Zero and −3 would beat 61.75 in a plain comparison, and NaN compares false with
        // everything, so a test for "not slower" would let it in. They need a check of their own
        // before the comparison.
        EXPECT_FALSE(records.OfferLap("harbour_loop", "ship_01", bad));
    }
    // The refused offers must not have touched the stored best either.
    EXPECT_FLOAT_EQ(*records.BestLap("harbour_loop", "ship_01"), 61.75f);
}

TEST(LapRecordsTest, SurviveARestart) {
    TemporaryFolder folder;
    {
        // Lives in a block of its own, so that the second table has nothing but the file to learn
        // the times from.
        LapRecords records = LapRecords::Open(folder.path());
        records.OfferLap("dust_devil", "ship_03", 58.123f);
        records.OfferRace("dust_devil", "ship_03", 3, 180.5f);
    }
    LapRecords again = LapRecords::Open(folder.path());
    // The times pass through text on the way, so they are compared within a tolerance.
    EXPECT_NEAR(*again.BestLap("dust_devil"), 58.123f, 1e-4f);
    EXPECT_NEAR(*again.BestRace("dust_devil", 3), 180.5f, 1e-4f);
    // 58.2 is slower than the stored 58.123: the times read back count in later comparisons, not
    // just in lookups.
    EXPECT_FALSE(again.OfferLap("dust_devil", "ship_03", 58.2f));
}

TEST(LapRecordsTest, InMemoryRecordsWriteNothing) {
    // An empty folder path means there is no file at all, yet offers work as usual.
    LapRecords records = LapRecords::Open({});
    EXPECT_TRUE(records.OfferLap("dust_devil", "ship_03", 58.0f));
    EXPECT_TRUE(records.file().empty());
}

// A damaged file is one error line naming it, kept aside for whoever wants to look, and the game goes on without
// records; the next record writes a good file.
TEST(LapRecordsTest, DamagedFilesAreKeptAsideWithOneErrorLine) {
    struct Case {
        const char* name;
        std::string text;
        // Where the JSON parses but a value is wrong, the expected text is the path to that value:
        // "/records/0/bestLap" is the field bestLap of the first record.
        const char* problem;
    };
    // Apart from the first two, the texts are well-formed JSON, so their refusal rests on content
    // or depth. The last one closes all its 100000 brackets; a recursive parser without a depth
    // limit would run out of stack on it.
    const std::vector<Case> cases = {
        {"not JSON", "{\"format\": \"halvane-lap-rec", "not JSON"},
        {"empty", "", "not JSON"},
        {"other format", R"({"format": "x", "version": 1, "records": []})", "/format"},
        {"newer version", R"({"format": "halvane-lap-records", "version": 2, "records": []})", "/version"},
        {"a time as text",
         R"({"format": "halvane-lap-records", "version": 1, "records": [{"track": "a", "ship": "b", "bestLap": "61", "races": []}]})",
         "/records/0/bestLap"},
        {"a negative time",
         R"({"format": "halvane-lap-records", "version": 1, "records": [{"track": "a", "ship": "b", "bestLap": -1, "races": []}]})",
         "/records/0/bestLap"},
        {"a path for a track",
         R"({"format": "halvane-lap-records", "version": 1, "records": [{"track": "../x", "ship": "b", "races": []}]})",
         "/records/0/track"},
        {"a lap count out of range",
         R"({"format": "halvane-lap-records", "version": 1, "records": [{"track": "a", "ship": "b", "races": [{"laps": 1000, "time": 5}]}]})",
         "/records/0/races/0/laps"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "nested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        // Built from the class's own constants, so the damaged text lands where Open looks.
        const std::filesystem::path file = folder.path() / LapRecords::kFolder / LapRecords::kFileName;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << c.text;
        engine::LogCapture log;
        LapRecords records = LapRecords::Open(folder.path());
        EXPECT_TRUE(records.entries().empty());
        // Has to stop the test on failure, because the message below reads the first captured
        // line.
        ASSERT_EQ(log.Count(engine::Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains(c.problem)) << log.Lines().front().message;
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged-1"));
        EXPECT_TRUE(records.OfferLap("a", "b", 10.0f));
        // Opens the folder anew, so the 10.0 comes from the rewritten file and not from the table
        // in memory.
        EXPECT_FLOAT_EQ(*LapRecords::Open(folder.path()).BestLap("a"), 10.0f);
    }
}

TEST(LapRecordsTest, NeverReadsThroughALinkOrAFifo) {
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / LapRecords::kFolder / LapRecords::kFileName;
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path elsewhere = folder.path() / "elsewhere.json";
    // The link's target is a valid file with a best lap of 5.0. If the link were followed, BestLap
    // would return that time.
    std::ofstream(elsewhere) << LapRecords::Serialise({LapRecords::Entry{"a", "b", 5.0f, {}}});
    std::filesystem::create_symlink(elsewhere, file);
    {
        engine::LogCapture log;
        EXPECT_FALSE(LapRecords::Open(folder.path()).BestLap("a"));
        EXPECT_TRUE(log.Contains("link"));
    }
    // mkfifo fails when the name is taken, even by a link, so this also shows that the refused
    // link was moved out of the way.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    engine::LogCapture log;
    // Opening a FIFO for reading normally blocks until a writer comes. None does here, so a plain
    // open would hang the test.
    EXPECT_FALSE(LapRecords::Open(folder.path()).BestLap("a")) << "a FIFO is refused, not waited on";
    EXPECT_TRUE(log.Contains("not a regular file"));
}

} // namespace
} // namespace race
