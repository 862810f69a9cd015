#include <engine/log/Log.h>
#include <engine/resources/Resources.h>

#include <TrackCommands.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tools {
namespace {

std::string ShippedTrack(const std::string& id) {
    return (engine::Resources::AssetsRoot() / "Tracks" / (id + ".json")).string();
}

std::string WriteTrack(const std::string& name, const std::string& text) {
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path) << text;
    return path.string();
}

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
    ASSERT_EQ(objects.size(), 2u);
    const auto& grid = objects[0].at("pieces")[0];
    EXPECT_EQ(grid.at("builder"), "Grid");
    EXPECT_EQ(grid.at("isStartSegment"), true);
    EXPECT_EQ(grid.at("graphLayer"), 0);
    EXPECT_EQ(objects[1].at("jumpLayer"), 10);
    EXPECT_EQ(objects[1].at("pieces")[0].at("graphLayer"), 10);
    EXPECT_EQ(objects[0].at("pieces")[1].at("children").size(), 3u);
    // A track with jumps keeps its landing boxes.
    EXPECT_GT(printed.at("triggerBoxes").get<int>(), 0);
    EXPECT_GT(printed.at("surface").at("triangles").get<int>(), 0);
    EXPECT_TRUE(printed.at("milliseconds").contains("surfaceMesh"));
}

TEST(TrackCommandsTest, ValidateFindsEachProblemOnItsOwnLine) {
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
    for (const Case& row :
         {Case{"sound", ShippedTrack("tutorial"), 4, 0, nullptr},
          Case{"grid too big", ShippedTrack("tutorial"), 500, 1, "a grid of 500 ships needs more than"},
          Case{"no start", noStart, 0, 1, "/t/Track: no piece is marked isStart"},
          Case{"missing file", "/nonexistent/track.json", 0, 1, "track.json: cannot be read"}}) {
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
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        }
    }
}

} // namespace
} // namespace tools
