/*
 * Runs the curve sample command on small segment descriptions and checks its return code, the JSON
 * it prints and the errors it logs. WriteSegment turns inline JSON into a file in the test temp
 * folder, and the command gets that path and a string stream for its report. Good segments are
 * judged by parsing the stream. Bad ones must return 1 and log the fault through the engine log,
 * which a LogCapture in scope collects, so the capture has to exist before the command runs.
 */
#include <engine/log/Log.h>

#include <CurveSampleCommand.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tools {
namespace {

// The unnamed stream is destroyed at the end of its statement, so the text is flushed and closed
// before the path goes to a command. A second call with the same name overwrites the first file,
// so each segment needs its own name.
std::string WriteSegment(const std::string& name, const std::string& text) {
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path) << text;
    return path.string();
}

TEST(CurveSampleCommandTest, StraightPrintsTheSegmentBuildPoints) {
    std::string file = WriteSegment("straight.json", R"({"components": [
        {"type": "Straight", "length": 120}, {"type": "WidthFixed", "width": 12}, {"type": "RotationIdentity"}]})");
    std::ostringstream out;
    // An assertion rather than an expectation, because parsing the empty output of a failed run
    // would throw and hide the real cause.
    ASSERT_EQ(RunCurveSample(file, false, out), 0);
    nlohmann::json printed = nlohmann::json::parse(out.str());
    const auto& points = printed.at("points");
    // Calling back() on an empty array is undefined, so the size is settled first.
    ASSERT_EQ(points.size(), 5u);
    const auto& last = points.back();
    EXPECT_EQ(last.at("dist"), 1.0);
    // The JSON library compares numbers by value across integer and floating types, so 120 here
    // matches a printed 120.0.
    EXPECT_EQ(last.at("position"), nlohmann::json::parse("[0, 0, 120]"));
    EXPECT_EQ(last.at("left"), nlohmann::json::parse("[-1, 0, 0]"));
    // The profile's width of 12 is split about the centre line: 12 / 2 = 6 on the left.
    EXPECT_EQ(last.at("leftWidth"), 6.0);
    // cumDist is in track units while dist is a fraction of the segment, so the same end point
    // reads 120 in one and 1.0 in the other.
    EXPECT_EQ(last.at("cumDist"), 120.0);
    EXPECT_EQ(last.at("hasRightBarriers"), true);
    const char* keys[] = {"dist",      "position",        "tangent",         "up",           "left",
                          "leftWidth", "rightWidth",      "leftTangent",     "rightTangent", "cumDist",
                          "curvature", "hasLeftBarriers", "hasRightBarriers"};
    for (const char* key : keys) {
        EXPECT_TRUE(last.contains(key)) << key;
    }
}

TEST(CurveSampleCommandTest, ExplicitRotationReplacesUpsAndRacingLineFillsCurvature) {
    // A quarter circle to the right, its surface tilted by a marker at the end.
    std::string file = WriteSegment("banked.json", R"({"components": [
        {"type": "Circle", "radius": 100, "degrees": 90}, {"type": "WidthFixed"},
        {"type": "RotationExplicit", "startRotation": "Start", "endRotation": "End"}],
      "children": [{"name": "Start"}, {"name": "End", "rotation": [0, 0, 30]}]})");
    std::ostringstream out;
    ASSERT_EQ(RunCurveSample(file, true, out), 0);
    // Taken by value on purpose: the parsed document is a temporary that dies with this statement,
    // and a reference into it would dangle. The first test may use a reference because it keeps
    // its document in a variable.
    const auto points = nlohmann::json::parse(out.str()).at("points");
    // A bend is sampled far more finely than the straight above, which gives 5 points.
    ASSERT_EQ(points.size(), 65u);
    // Roll 30° about +z: up = (−sin 30°, cos 30°, 0).
    EXPECT_NEAR(points.back().at("up")[0].get<double>(), -0.5, 1e-5);
    EXPECT_NEAR(points.back().at("up")[1].get<double>(), 0.8660254, 1e-5);
    // Bending right: negative turn rate.
    EXPECT_LT(points[10].at("curvature").get<double>(), 0.0);
}

// A segment copied out of a track file, with the components a race builds it with and its baked body.
TEST(CurveSampleCommandTest, ASegmentAsATrackHoldsItSamples) {
    std::string file = WriteSegment("from_track.json", R"({"name": "bend", "components": [
        {"type": "Circle", "radius": 150, "degrees": 90}, {"type": "WidthFixed", "width": 30},
        {"type": "RotationIdentity"}, {"type": "MeshGeneratorTriangleStrips"}, {"type": "Curve"},
        {"type": "MeshGeneratorTrianglesOnly"}],
      "children": [{"name": "TrackBody", "components": [{"type": "MeshFilter"}]}]})");
    engine::LogCapture log;
    std::ostringstream out;
    ASSERT_EQ(RunCurveSample(file, false, out), 0);
    EXPECT_FALSE(nlohmann::json::parse(out.str()).at("points").empty());
    // Checked apart from the return code, since a component could log an error while the command
    // still returns 0.
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

TEST(CurveSampleCommandTest, ProblemsNameTheFileAndThePlace) {
    // The name serves as file name and as trace label, and most messages repeat it in front of the
    // JSON pointer to the faulty value.
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // Pointers follow the order in the file, not the kind of component: the shape in crazy.json
    // comes third, hence /components/2. In nested.json the fault lies in the child, so the pointer
    // leads there and not to the combiner, and although both curves name A, one error is expected.
    // For broken.json just the file name is pinned, leaving the parser's wording free.
    const Case cases[] = {
        {"zero-wavelength.json",
         R"({"components": [{"type": "SineCurve", "wavelength": 0}, {"type": "WidthFixed"}, {"type": "RotationIdentity"}]})",
         "zero-wavelength.json: /components/0/wavelength: must not be 0"},
        {"crazy.json",
         R"({"components": [{"type": "WidthFixed"}, {"type": "RotationIdentity"}, {"type": "CrazySine", "length": 100}]})",
         "crazy.json: /components/2/min_freq: must not be 0"},
        {"nested.json",
         R"({"components": [{"type": "CurveCombiner", "curve1": "A", "curve2": "A"}, {"type": "WidthFixed"},
             {"type": "RotationIdentity"}],
           "children": [{"name": "A", "components": [{"type": "ExponentialSine", "wavelength": 2}]}]})",
         "nested.json: /children/0/components/0/exponentialConstant: must not be 0"},
        {"mistyped.json", R"({"components": [{"type": "Circle", "radius": "10"}]})",
         "mistyped.json: /components/0/radius: expected a number"},
        {"no-width.json", R"({"components": [{"type": "Straight", "length": 10}, {"type": "RotationIdentity"}]})",
         "no-width.json: /components: the segment has no width profile"},
        {"no-roll.json", R"({"components": [{"type": "Straight", "length": 10}, {"type": "WidthFixed"}]})",
         "no-roll.json: /components: the segment has no roll profile"},
        {"no-shape.json", R"({"components": [{"type": "WidthFixed"}]})",
         "no-shape.json: /components: the segment has no shape formula or explicit formula"},
        {"broken.json", R"({"components": [)", "broken.json"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::string file = WriteSegment(row.name, row.text);
        // A fresh capture for each row, so that the count of one below covers this row's run
        // alone.
        engine::LogCapture log;
        std::ostringstream out;
        EXPECT_EQ(RunCurveSample(file, false, out), 1);
        EXPECT_TRUE(out.str().empty());
        // Stops the whole test when the count is off, which also guarantees a last line for the
        // failure message below to read.
        ASSERT_EQ(log.Count(engine::Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains(row.message)) << log.Lines().back().message;
    }
    engine::LogCapture log;
    std::ostringstream out;
    // Kept out of the table because every row there is written to disk first, while this case
    // needs a path with no file behind it.
    EXPECT_EQ(RunCurveSample(::testing::TempDir() + "/missing.json", false, out), 1);
    EXPECT_TRUE(log.Contains("missing.json: cannot be read"));
}

} // namespace
} // namespace tools
