/*
 * Exercises the track build and validate commands and the ship limits that turns are judged by.
 * Tracks come from three places: the current assets root, JSON written into the temp folder, and a
 * folder of extreme files. Build prints a JSON report to the stream; validate prints an ok line
 * there and sends what it finds to the log, as errors that make it return 1 or as warnings that do
 * not. ErrorLines gathers the errors so that tests can compare or count them. Since shipped tracks
 * are looked up through the assets root, a test that moves the root must restore it.
 */
#include <engine/log/Log.h>
#include <engine/resources/Resources.h>

#include <TrackCommands.h>
#include <TrackFindingLimits.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tools {
namespace {

// Resolved against the assets root at the time of the call, so it finds the shipped tracks only
// while the root is the game's own.
std::string ShippedTrack(const std::string& id) {
    return (engine::Resources::AssetsRoot() / "Tracks" / (id + ".json")).string();
}

// The stream closes at the end of its statement, so the file is complete before a command opens
// it. Writing the same name again replaces the text.
std::string WriteTrack(const std::string& name, const std::string& text) {
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path) << text;
    return path.string();
}

// Leaves out warnings and ends each error with a line break, so counting line breaks counts errors
// as long as no message holds one itself.
std::string ErrorLines(const engine::LogCapture& log) {
    std::string lines;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level == engine::Log::Level::Error) {
            lines += line.message + "\n";
        }
    }
    return lines;
}

TEST(TrackCommandsTest, BuildDescribesEveryPieceOfBothTrackObjects) {
    std::ostringstream out;
    ASSERT_EQ(RunTrackBuild(ShippedTrack("dockside_sprint"), out), 0);
    nlohmann::json printed = nlohmann::json::parse(out.str());
    const auto& objects = printed.at("trackObjects");
    // Indexing a constant JSON array past its end is undefined, so the count must hold before the
    // objects are picked out.
    ASSERT_EQ(objects.size(), 2u);
    const auto& grid = objects[0].at("pieces")[0];
    EXPECT_EQ(grid.at("builder"), "Grid");
    EXPECT_EQ(grid.at("isStartSegment"), true);
    EXPECT_EQ(grid.at("graphLayer"), 0);
    EXPECT_EQ(objects[1].at("jumpLayer"), 10);
    // Layers of the second object start at its jumpLayer: its first piece is on 10, where the
    // first object's first piece is on 0.
    EXPECT_EQ(objects[1].at("pieces")[0].at("graphLayer"), 10);
    // The children in the report are the pieces a car can go on to, not the child objects in the
    // track file.
    EXPECT_EQ(objects[0].at("pieces")[1].at("children").size(), 3u);
    // A track with jumps keeps its landing boxes.
    EXPECT_GT(printed.at("triggerBoxes").get<int>(), 0);
    EXPECT_GT(printed.at("surface").at("triangles").get<int>(), 0);
    // Only the presence of the timing is checked, because its value differs from run to run.
    EXPECT_TRUE(printed.at("milliseconds").contains("surfaceMesh"));
}

TEST(TrackCommandsTest, ValidateFindsEachProblemOnItsOwnLine) {
    // The track claims to contain the start segment, yet its one piece carries no isStart.
    // Everything else is sound, so no second problem can join in.
    const std::string noStart = WriteTrack("no_start.json", R"({"name": "t", "children": [
        {"name": "Track", "tag": "racetrack", "components": [{"type": "MasterTrackBuilder", "containsStartSegment": true}],
         "children": [{"name": "S", "components": [{"type": "TrackBuilder", "exitTrackBuilders": ["../S"]}],
                       "children": [{"name": "seg", "components": [{"type": "Straight", "length": 100},
                                    {"type": "WidthFixed", "width": 20}, {"type": "RotationIdentity"},
                                    {"type": "Curve"}]}]}]}]})");
    struct Case {
        const char* name;
        std::string file;
        int cars;
        int code;
        const char* message;
    };
    // The list lives until the loop ends, so the references to its rows stay valid. Its first two
    // rows use the same track with 4 and 500 ships, which shows that the grid size alone causes
    // the refusal. A null message marks a row that must pass.
    for (const Case& row :
         {Case{"sound", ShippedTrack("tutorial"), 4, 0, nullptr},
          Case{"grid too big", ShippedTrack("tutorial"), 500, 1, "a grid of 500 ships needs more than"},
          Case{"no start", noStart, 0, 1, "/t/Track: no piece is marked isStart"},
          Case{"missing file", "/nonexistent/track.json", 0, 1, "track.json: cannot be read"},
          Case{"a folder", ::testing::TempDir(), 0, 1, ": is a folder, not a track file"}}) {
        SCOPED_TRACE(row.name);
        engine::LogCapture log;
        std::ostringstream out;
        EXPECT_EQ(RunTrackValidate(row.file, row.cars, out), row.code);
        const std::string errors = ErrorLines(log);
        if (row.message == nullptr) {
            EXPECT_EQ(errors, "");
            EXPECT_NE(out.str().find(": ok"), std::string::npos);
        } else {
            EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
            // One fault must give one line, with no follow-up errors from later stages.
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        }
    }
}

// A narrow lane is worth a look, not a refusal: the check still passes, and the finding comes as a
// warning naming the segment and where it is.
TEST(TrackCommandsTest, ValidatePrintsFindingsWithTheirPlaceAndStillPasses) {
    const std::string file = WriteTrack("narrow.json", R"({"name": "narrow", "children": [
        {"name": "Track", "tag": "racetrack", "components": [{"type": "MasterTrackBuilder", "containsStartSegment": true}],
         "children": [{"name": "S", "components": [{"type": "TrackBuilder", "isStart": true, "exitTrackBuilders": ["../S"]}],
                       "children": [{"name": "lane", "components": [{"type": "Circle", "radius": 100, "degrees": 360},
                                    {"type": "WidthFixed", "width": 4}, {"type": "RotationIdentity"},
                                    {"type": "Curve"}]}]}]}]})");
    engine::LogCapture log;
    std::ostringstream out;
    EXPECT_EQ(RunTrackValidate(file, 0, out), 0);
    EXPECT_EQ(ErrorLines(log), "");
    EXPECT_EQ(out.str(), file + ": ok\n");
    std::string warnings;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level == engine::Log::Level::Warning) {
            warnings += line.message + "\n";
        }
    }
    // The length is the whole lane: a circle of radius 100 measures 2π × 100 ≈ 628. Comparing the
    // entire text also proves that this is the only warning, although the lane is too narrow along
    // its full length.
    EXPECT_EQ(warnings, file + ": /narrow/Track/S/lane: narrow spot: the surface is 4.0 wide for 628 units; ships "
                               "need 6.4 at [0.00, 0.00, 0.00]\n");
}

// Designer names are free text: quotes, backslashes, tabs, line breaks and other control characters
// in them still give a report that parses and gives every name back as it was written.
TEST(TrackCommandsTest, BuildReportKeepsNamesWithQuotesAndControlCharacters) {
    const std::string file = WriteTrack("odd_names.json", R"({"name": "t", "children": [
        {"name": "Track \"one\"\t\\\u0001", "tag": "racetrack",
         "components": [{"type": "MasterTrackBuilder", "containsStartSegment": true}],
         "children": [{"name": "S\nline", "components": [{"type": "TrackBuilder", "isStart": true,
                                                          "exitTrackBuilders": ["../S\nline"]}],
                       "children": [{"name": "seg", "components": [{"type": "Straight", "length": 100},
                                    {"type": "WidthFixed", "width": 20}, {"type": "RotationIdentity"},
                                    {"type": "Curve"}]}]}]}]})");
    std::ostringstream out;
    ASSERT_EQ(RunTrackBuild(file, out), 0);
    nlohmann::json printed = nlohmann::json::parse(out.str());
    const auto& track = printed.at("trackObjects").at(0);
    // Here the escapes are C++ ones and spell the same characters: quotes, a tab, one backslash
    // and the byte 1.
    EXPECT_EQ(track.at("name"), "Track \"one\"\t\\\x01");
    EXPECT_EQ(track.at("pieces").at(0).at("builder"), "S\nline");
    // The piece is its own exit, so its name comes back a second time as its only successor.
    EXPECT_EQ(track.at("pieces").at(0).at("children").at(0), "S\nline");
}

// The folder is a compile-time constant, so these files are found whatever the assets root is.
std::string HostileTrack(const std::string& name) {
    return std::string(HALVANE_HOSTILE_DIR) + "/tracks/" + name + ".json";
}

// Numbers that once aborted the tools, filled memory until the kernel stepped in, kept validate busy for
// minutes or gave NaN points: each is refused at load with one line naming the file, the value and its range.
TEST(TrackCommandsTest, HugeDesignerNumbersAreRefusedWithFilePointerAndRange) {
    // Leads through the track object and its piece to the segment, each being the first child.
    // Within the segment component 0 is the shape and component 1 the width profile.
    const std::string segment = "/children/0/children/0/children/0";
    struct Case {
        const char* file;
        std::string message;
    };
    // Most rows exceed a range, but the wavelength of 1e-38 lies too near zero: it would pass a
    // plain test against 0 and still give enormous values as a divisor. The position pointer ends
    // in the index of the coordinate, here the second one. The last row sits outside the track
    // object, so it does not use the segment prefix.
    const Case cases[] = {
        {"width_1e30", segment + "/components/1/width: 1e+30 is outside the range -500 to 500"},
        {"width_1e7", segment + "/components/1/width: 10000000 is outside the range -500 to 500"},
        {"length_1e8", segment + "/components/0/length: 100000000 is outside the range -10000 to 10000"},
        {"length_1e38", segment + "/components/0/length: 1e+38 is outside the range -10000 to 10000"},
        {"degrees_1e7", segment + "/components/0/degrees: 10000000 is outside the range -7200 to 7200"},
        {"radius_1e7", segment + "/components/0/radius: 10000000 is outside the range -5000 to 5000"},
        {"right_end_1e7", segment + "/components/1/RightEnd: 10000000 is outside the range -500 to 500"},
        {"offset_1e7", segment + "/components/0/offset: 10000000 is outside the range -10000 to 10000"},
        {"offset_y_1e38", segment + "/components/0/offset_y: 1e+38 is outside the range -10000 to 10000"},
        {"min_freq_1e38", segment + "/components/0/min_freq: 1e+38 is outside the range -100 to 100"},
        {"wavelength_1e-38", segment + "/components/0/wavelength: 1e-38 is too close to 0 (it divides: at least 1 "
                                       "either side)"},
        {"position_1e30", segment + "/position/1: 1e+30 is outside the range -100000 to 100000"},
        {"count_int_max", "/children/1/components/0/Count: 2147483647 is outside the range 0 to 1000"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.file);
        const std::string file = HostileTrack(row.file);
        // Runs build first and validate second on each file, since both have to refuse it with the
        // same words.
        for (int validate = 0; validate < 2; ++validate) {
            engine::LogCapture log;
            std::ostringstream out;
            EXPECT_EQ(validate ? RunTrackValidate(file, 4, out) : RunTrackBuild(file, out), 1);
            // Compares the full text, so a second error line would fail as surely as a wrong one.
            EXPECT_EQ(ErrorLines(log), file + ": " + row.message + "\n");
            EXPECT_EQ(out.str(), "");
        }
    }
}

TEST(TrackCommandsTest, ValidateReportsAPieceThatLeadsNowhere) {
    const std::string file = HostileTrack("dead_end");
    engine::LogCapture log;
    std::ostringstream out;
    EXPECT_EQ(RunTrackValidate(file, 0, out), 1);
    // This file loads, and the fault shows only when the pieces are checked as a graph. The
    // message therefore names the object by its path, where the load errors above give a JSON
    // pointer.
    EXPECT_EQ(ErrorLines(log), file + ": /hostile/Track/A: a dead end: the piece has no exit and no jump target, so no "
                                      "lap through it can be completed\n");
}

// Every number at the far edge of its range still builds, in bounded memory, into JSON that parses.
TEST(TrackCommandsTest, NumbersAtTheEdgeOfTheirRangesBuildIntoValidJson) {
    std::ostringstream out;
    ASSERT_EQ(RunTrackBuild(HostileTrack("edge_of_ranges"), out), 0);
    // JSON has no spelling for these values, and looking at the raw text first names the cause
    // before a parse error can. The search is for bare letters, so no key or name in the report
    // may contain "nan" or "inf".
    EXPECT_EQ(out.str().find("nan"), std::string::npos);
    EXPECT_EQ(out.str().find("inf"), std::string::npos);
    nlohmann::json printed = nlohmann::json::parse(out.str());
    const auto triangles = printed.at("surface").at("triangles").get<long long>();
    EXPECT_GT(triangles, 0);
    EXPECT_LE(triangles, 1000000) << "one surface stays within its triangle budget";
}

// Turns are held against the starting ship of the game data: the one beside the track in its own assets tree,
// else the game's own (a designer's tree of a few tracks has none, and that is no fault of its tracks).
TEST(TrackFindingLimitsTest, TheStartingShipComesFromTheTracksTreeElseFromTheGamesOwn) {
    // An empty path selects the game's own assets, so the reference values below do not depend on
    // what ran before.
    engine::Resources::SetAssetsRoot({});
    // A copy, because the root is about to move and the game's data file is still needed from
    // here.
    const std::filesystem::path game = engine::Resources::AssetsRoot();
    const track::ShipLimits shipped = RaceShipLimits();
    nlohmann::json data = nlohmann::json::parse(std::ifstream(game / "game_data.json"));

    const std::filesystem::path tree = std::filesystem::path(::testing::TempDir()) / "designer_tree";
    std::filesystem::remove_all(tree);
    // The tree has a Tracks folder but no game_data.json yet, which is the case that must fall
    // back to the game's own data.
    std::filesystem::create_directories(tree / "Tracks");
    engine::Resources::SetAssetsRoot(tree);
    {
        engine::LogCapture log;
        const track::ShipLimits without = RaceShipLimits();
        EXPECT_FLOAT_EQ(without.speed, shipped.speed);
        EXPECT_FLOAT_EQ(without.yawRate, shipped.yawRate);
        // The fallback has to be silent, as a tree without game data is an ordinary one.
        EXPECT_EQ(log.Count(engine::Log::Level::Warning) + log.Count(engine::Log::Level::Error), 0);
        // Looking into the game's own data must not leave the root pointing there, or the next
        // lookup would miss the designer's tree.
        EXPECT_EQ(engine::Resources::AssetsRoot(), tree) << "the track's tree is the assets root again";
    }
    // Only the first car is made faster, by 150, so the limits must be taken from that entry for
    // the check below to hold.
    data["cars"][0]["speed"] = data["cars"][0]["speed"].get<float>() + 150.0f;
    std::ofstream(tree / "game_data.json") << data.dump();
    // The root is the same as in the call above and only the file is new, so the limits cannot be
    // remembered from one call to the next.
    EXPECT_GT(RaceShipLimits().speed, shipped.speed) << "the tree's own game data counts";
    // Put back before the tree is deleted, so that the root does not name a folder that is gone
    // and later tests find the shipped tracks again.
    engine::Resources::SetAssetsRoot({});
    std::filesystem::remove_all(tree);
}

} // namespace
} // namespace tools
