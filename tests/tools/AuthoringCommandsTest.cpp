/*
 * Runs the track authoring commands on small tracks written to a scratch assets folder, then reads
 * back the track file, the baked .glb bodies, the JSON summary and the log. WriteTrack lays out a
 * closed lap, and some tests edit its JSON and write it again before a command runs. The commands
 * return 0 on success and 1 on refusal or on validation errors, and a refusal must leave the
 * track's bytes alone. Many checks therefore compare whole files, which works because the tests
 * write them with the same TrackFileText::Dump layout. One test outside the fixture reads the
 * shipped tracks instead.
 */
#include "ScratchAssets.h"
#include "support/FileBytes.h"

#include <engine/log/Log.h>
#include <engine/resources/Resources.h>

#include <AuthoringCommands.h>
#include <TrackCommands.h>
#include <TrackFileText.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tools {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

using halvane::test_support::ReadBytes;

// A small closed track with two body segments, written in the shipped tracks' layout into an assets
// folder of its own.
class AuthoringCommandsTest : public ::testing::Test {
protected:
    AuthoringCommandsTest() { assets = testing::MakeScratchAssets("authoring_"); }
    // The assets root is shared by the whole program, so it is reset after each test.
    // TrackFileTextTest looks for the shipped tracks under that root and must not find a scratch
    // folder there.
    ~AuthoringCommandsTest() override { engine::Resources::SetAssetsRoot({}); }

    // Only the name and the shape differ between segments; width, rotation and mesh components are
    // the same throughout. Tests that need another generator append its component to the parsed
    // track afterwards.
    static ordered_json Segment(const std::string& name, ordered_json shape) {
        return {{"name", name},
                {"components",
                 {shape,
                  {{"type", "WidthFixed"}, {"width", 30}},
                  {{"type", "RotationIdentity"}},
                  {{"type", "MeshGeneratorTriangleStrips"}},
                  {{"type", "Curve"}},
                  {{"type", "MeshGeneratorTrianglesOnly"}}}}};
    }
    // The lap: two half circles of one piece that leads back to itself.
    fs::path WriteTrack(const std::string& id, ordered_json extraPiece = nullptr) {
        ordered_json pieces = {{{"name", "Grid"},
                                {"components",
                                 {{{"type", "TrackBuilder"}, {"isStart", true}, {"exitTrackBuilders", {"../Grid"}}},
                                  {{"type", "BarrierMesh"}}}},
                                {"children",
                                 {Segment("grid", {{"type", "Circle"}, {"radius", 150}, {"degrees", 180}}),
                                  Segment("bend", {{"type", "Circle"}, {"radius", 150}, {"degrees", 180}})}}}};
        // An extra piece is put into the lap rather than beside it: Grid's exit is turned from
        // itself to the new piece. The callers give that piece an exit back to Grid, so the track
        // stays closed.
        if (!extraPiece.is_null()) {
            pieces.push_back(extraPiece);
            pieces[0]["components"][0]["exitTrackBuilders"] = {"../" + extraPiece["name"].get<std::string>()};
        }
        ordered_json track = {{"name", id},
                              {"children",
                               {{{"name", "Track"},
                                 {"tag", "racetrack"},
                                 {"components", {{{"type", "MasterTrackBuilder"}, {"containsStartSegment", true}}}},
                                 {"children", pieces}}}}};
        const fs::path file = assets / "Tracks" / (id + ".json");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before anyone reads it. Binary mode and the fixed layout, indent 1 plus a final newline,
        // let tests rebuild the same bytes from parsed JSON.
        std::ofstream(file, std::ios::binary) << TrackFileText::Dump(track, 1) << "\n";
        return file;
    }

    fs::path assets;
};

TEST(TrackFileTextTest, ShippedTracksKeepEveryByteWhenAnObjectIsWrittenBack) {
    for (const auto& entry : fs::directory_iterator(engine::Resources::AssetsRoot() / "Tracks")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        TrackFileText text = TrackFileText::Read(entry.path());
        const std::string original = text.text();
        // An object is replaced with its own value, so any difference comes from the writing
        // itself, such as changed spacing or number format. The second replacement works on the
        // text the first one left, so both have to keep it intact.
        text.ReplaceObject({}, text.Object({}));
        text.ReplaceObject({0, 0}, text.Object({0, 0}));
        EXPECT_EQ(text.text(), original);
    }
}

TEST_F(AuthoringCommandsTest, CreateMeshBakesBesideTheTrackAndChangesOnlyItsSegment) {
    const fs::path file = WriteTrack("lap");
    const std::string before = ReadBytes(file);
    std::ostringstream out;
    // This path starts with a slash and the track's name, while other tests leave both out and
    // write Track/Grid/bend. Both forms have to find the segment.
    BakeOptions options{file.string(), "/lap/Track/Grid/bend", false, std::nullopt};
    ASSERT_EQ(RunMeshCreate(options, out), 0);

    // The summary is parsed now because the later bake writes to the same stream, and two JSON
    // documents in a row would not parse as one.
    const nlohmann::json summary = nlohmann::json::parse(out.str()).at("objects").at(0);
    EXPECT_EQ(summary.at("mesh"), "Tracks/lap/bend.glb");
    // The four faces must add up to the reported total, so no triangle is left out of the summary
    // or counted under two faces.
    int triangles = 0;
    for (const char* face : {"top", "underside", "leftWall", "rightWall"}) {
        EXPECT_GT(summary.at("faces").at(face).at("triangles").get<int>(), 0) << face;
        triangles += summary.at("faces").at(face).at("triangles").get<int>();
    }
    EXPECT_EQ(summary.at("triangles").get<int>(), triangles);
    EXPECT_GT(summary.at("mergedDuplicates").get<int>(), 0);
    EXPECT_EQ(summary.at("addedPoints").get<int>(), 0);
    EXPECT_TRUE(fs::is_regular_file(assets / "Tracks" / "lap" / "bend.glb"));

    // The segment gained its body and its cables; everything else is byte for byte what it was.
    const ordered_json after = ordered_json::parse(ReadBytes(file));
    ordered_json bend = after["children"][0]["children"][0]["children"][1];
    ASSERT_EQ(bend["children"].size(), 2u);
    EXPECT_EQ(bend["children"][0]["name"], "TrackBody");
    EXPECT_EQ(bend["children"][0]["components"][0]["mesh"], "Tracks/lap/bend.glb");
    EXPECT_EQ(bend["children"][1]["name"], "PowerlinesRoot");
    // The cable root may have no "children" key at all; the empty array used in its place then
    // counts as zero cables, to be compared with the summary's number.
    EXPECT_EQ(bend["children"][1].value("children", ordered_json::array()).size(),
              summary.at("powerLines").get<std::size_t>());
    // Taking the added children out again and dumping the rest must give the old file exactly.
    // This needs ordered_json, which keeps keys in file order, where plain nlohmann::json would
    // sort them.
    ordered_json restored = after;
    restored["children"][0]["children"][0]["children"][1].erase("children");
    EXPECT_EQ(TrackFileText::Dump(restored, 1) + "\n", before);

    std::ostringstream validation;
    EXPECT_EQ(RunTrackValidate(file.string(), 0, validation), 1) << "the first half is not baked yet";
    options.object = "Track/Grid/grid";
    ASSERT_EQ(RunMeshCreate(options, out), 0);
    EXPECT_EQ(RunTrackValidate(file.string(), 0, validation), 0);
}

// A designer's copy of a track in an assets tree of its own, while the game's assets folder is another:
// the commands bake beside the copy, and validation sees the copy's bakes, not the game's.
TEST_F(AuthoringCommandsTest, ACopyInItsOwnAssetsTreeBakesAndValidatesThere) {
    const fs::path file = WriteTrack("copy");
    // The track is written before the root moves, so it lies in the outer tree while the root
    // points to a folder with an empty Tracks directory. A command that went by the root would
    // bake into the wrong tree, and the file check below would fail.
    const fs::path game = assets / "game";
    fs::create_directories(game / "Tracks");
    engine::Resources::SetAssetsRoot(game);
    engine::LogCapture log;
    std::ostringstream out;
    // An empty object path together with `true` bakes every segment that can be baked, which is
    // why validation passes afterwards without a second call.
    ASSERT_EQ(RunMeshCreate({file.string(), "", true, std::nullopt}, out), 0);
    EXPECT_TRUE(fs::is_regular_file(assets / "Tracks" / "copy" / "bend.glb"));
    std::ostringstream validation;
    EXPECT_EQ(RunTrackValidate(file.string(), 0, validation), 0);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
    EXPECT_EQ(engine::Resources::AssetsRoot(), game) << "the game's folder is back once the command is done";
}

TEST_F(AuthoringCommandsTest, ReBakingIsByteIdenticalWithTheSameSeed) {
    const fs::path file = WriteTrack("again");
    const fs::path body = assets / "Tracks" / "again" / "bend.glb";
    // Each pass compares two bakes made with the same seed. The seeded pass is not compared with
    // the unseeded one, so nothing is claimed about how their results differ.
    for (std::optional<std::uint64_t> seed : {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{5}}) {
        SCOPED_TRACE(seed ? "seeded" : "seed from the path");
        std::ostringstream out;
        const BakeOptions options{file.string(), "Track/Grid/bend", false, seed};
        ASSERT_EQ(RunMeshCreate(options, out), 0);
        const std::string track = ReadBytes(file);
        const std::string mesh = ReadBytes(body);
        // The second bake meets a segment that already has its body and cables. Equal bytes show
        // that it replaces those children and does not add another set.
        ASSERT_EQ(RunMeshCreate(options, out), 0);
        EXPECT_EQ(ReadBytes(file), track);
        EXPECT_EQ(ReadBytes(body), mesh);
        EXPECT_EQ(RunPowerLinesGenerate(options, out), 0);
        EXPECT_EQ(ReadBytes(file), track) << "the cables alone come out as the bake hung them";
    }
}

TEST_F(AuthoringCommandsTest, AFailedCommandLeavesTheTrackAsItWas) {
    // A second segment named like the first would bake into the same file.
    const ordered_json twin = {{"name", "Twin"},
                               {"components", {{{"type", "TrackBuilder"}, {"exitTrackBuilders", {"../Grid"}}}}},
                               {"children", {Segment("bend", {{"type", "Straight"}, {"length", 100}})}}};
    const fs::path file = WriteTrack("twins", twin);
    const std::string before = ReadBytes(file);
    engine::LogCapture log;
    std::ostringstream out;
    EXPECT_EQ(RunMeshCreate({file.string(), "", true, std::nullopt}, out), 1);
    EXPECT_EQ(ReadBytes(file), before);
    // Not even the folder may exist. The clash has to be noticed before anything is written,
    // although the segment named grid could have been baked without trouble.
    EXPECT_FALSE(fs::exists(assets / "Tracks" / "twins"));
    // Two more refusals: a path that leads to no object, and one that leads to a piece, which
    // holds segments but is not one itself.
    EXPECT_EQ(RunMeshCreate({file.string(), "Track/Nowhere", false, std::nullopt}, out), 1);
    EXPECT_EQ(RunMeshCreate({file.string(), "Track/Grid", false, std::nullopt}, out), 1);
    EXPECT_EQ(ReadBytes(file), before);
    bool named = false;
    for (const engine::LogLine& line : log.Lines()) {
        named = named || (line.level == engine::Log::Level::Error &&
                          line.message.find("would both bake into Tracks/twins/bend.glb") != std::string::npos);
    }
    EXPECT_TRUE(named);
}

// A segment with no length has no surface to close into a body: the refusal says which segment it is.
TEST_F(AuthoringCommandsTest, ASegmentThatCannotBeBakedIsNamed) {
    const ordered_json stub = {{"name", "Stub"},
                               {"components", {{{"type", "TrackBuilder"}, {"exitTrackBuilders", {"../Grid"}}}}},
                               {"children", {Segment("stub", {{"type", "Straight"}, {"length", 0}})}}};
    const fs::path file = WriteTrack("stubs", stub);
    const std::string before = ReadBytes(file);
    engine::LogCapture log;
    std::ostringstream out;
    EXPECT_EQ(RunMeshCreate({file.string(), "Track/Stub/stub", false, std::nullopt}, out), 1);
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "/stubs/Track/Stub/stub: the segment cannot be baked"), 1);
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(AuthoringCommandsTest, PillarCablesAreSavedUnderTheirGenerator) {
    const fs::path file = WriteTrack("pillars");
    std::string text = ReadBytes(file);
    ordered_json track = ordered_json::parse(text);
    // The lap is 942 long: three spans of 314, two cables.
    track["children"][0]["children"].push_back(
        {{"name", "Pillars"},
         {"components", {{{"type", "PowerLineGenerator"}, {"TargetCurve", "../Grid"}, {"pillar_spacing", 300}}}}});
    std::ofstream(file, std::ios::binary) << TrackFileText::Dump(track, 1) << "\n";

    std::ostringstream out;
    ASSERT_EQ(RunPowerLinesGenerate({file.string(), "Track/Pillars", false, std::nullopt}, out), 0);
    const ordered_json after = ordered_json::parse(ReadBytes(file));
    const ordered_json& pillars = after["children"][0]["children"][1];
    ASSERT_EQ(pillars["children"].size(), 2u);
    for (const ordered_json& cable : pillars["children"]) {
        ASSERT_EQ(cable["components"].size(), 1u);
        EXPECT_EQ(cable["components"][0]["type"], "PowerLine");
        EXPECT_TRUE(cable["components"][0].contains("_p3"));
    }
    // The command also writes the fitted spacing back. The lap measures 2π · 150 = 942.48, and
    // 942.48 / 300 = 3.14 gives three whole spans, so the stored 300 becomes 314.16.
    EXPECT_NEAR(pillars["components"][0]["pillar_spacing"].get<double>(), 942.48 / 3.0, 0.05);
    EXPECT_EQ(RunTrackValidate(file.string(), 0, out), 1)
        << "it loads with its cables; only the two unbaked halves are reported";
}

TEST_F(AuthoringCommandsTest, ValidateTellsMissingStaleAndUnnamedBodies) {
    const fs::path file = WriteTrack("checked");
    std::ostringstream out;
    ASSERT_EQ(RunMeshCreate({file.string(), "", true, std::nullopt}, out), 0);
    // One valid bake is put out of order in three ways: a body nobody refers to, a deleted body
    // and a changed shape. The leftover holds plain text, not a mesh, because it is to be reported
    // for having no reference.
    std::ofstream(assets / "Tracks" / "checked" / "old.glb") << "left over";
    fs::remove(assets / "Tracks" / "checked" / "grid.glb");
    std::string text = ReadBytes(file);
    // The search runs from the end of the file, so it finds the radius of bend, which is written
    // after grid. The 13 characters are exactly the length of "radius": 150 with its quotes, and
    // the new text is just as long.
    text.replace(text.rfind("\"radius\": 150"), 13, "\"radius\": 160");
    std::ofstream(file, std::ios::binary) << text;

    engine::LogCapture log;
    EXPECT_EQ(RunTrackValidate(file.string(), 0, out), 1);
    // All error lines are gathered before checking, since one validation run has to report all
    // three problems rather than stop at the first. The joined text is printed when a check fails.
    std::string errors;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level == engine::Log::Level::Error) {
            errors += line.message + "\n";
        }
    }
    EXPECT_NE(errors.find("/checked/Track/Grid/grid: its baked body Tracks/checked/grid.glb is missing"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("/checked/Track/Grid/bend: its baked body Tracks/checked/bend.glb is stale"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("checked/old.glb: no object of the track refers to this baked body"), std::string::npos)
        << errors;
}

// The other body generators through the same command: the segment carries the generator's component
// (and the multi-material body its PolygonDebugDisplay); a body that cannot be built changes nothing.
TEST_F(AuthoringCommandsTest, CreateMeshRunsTheChosenGenerator) {
    const fs::path file = WriteTrack("bodies");
    std::string text = ReadBytes(file);
    ordered_json track = ordered_json::parse(text);
    // These are references into `track`, so components appended through them, here and again
    // further down, are part of what the next Dump writes.
    ordered_json& grid = track["children"][0]["children"][0]["children"][0];
    ordered_json& bend = track["children"][0]["children"][0]["children"][1];
    grid["components"].push_back({{"type", "MeshGeneratorMultiMaterials"}});
    bend["components"].push_back({{"type", "MeshGenerator"}});
    std::ofstream(file, std::ios::binary) << TrackFileText::Dump(track, 1) << "\n";
    const std::string before = ReadBytes(file);

    engine::LogCapture log;
    std::ostringstream out;
    // The last field chooses the generator: "multi" stands for MeshGeneratorMultiMaterials and
    // "refined" for MeshGenerator. The segment has to carry the matching component, so each
    // segment here can be baked by only one of the two.
    BakeOptions multi{file.string(), "Track/Grid/grid", false, std::nullopt, "multi"};
    EXPECT_EQ(RunMeshCreate(multi, out), 1) << "the grid has no PolygonDebugDisplay yet";
    // The refusal carries the file, the segment and the generator's reason on one line.
    EXPECT_EQ(log.Count(engine::Log::Level::Error,
                        "bodies.json: /bodies/Track/Grid/grid: the segment cannot be baked: "
                        "grid: Create Mesh of a multi-material body needs a PolygonDebugDisplay"),
              1);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(RunMeshCreate({file.string(), "Track/Grid/grid", false, std::nullopt, "refined"}, out), 1)
        << "the grid has no MeshGenerator";
    EXPECT_EQ(ReadBytes(file), before);

    grid["components"].push_back({{"type", "PolygonDebugDisplay"}});
    // Writing the parsed track again loses nothing, because both commands so far were refused and
    // left the file as it was.
    std::ofstream(file, std::ios::binary) << TrackFileText::Dump(track, 1) << "\n";
    // The stream is emptied before each bake whose summary is parsed, so that it holds a single
    // JSON document.
    out.str("");
    ASSERT_EQ(RunMeshCreate(multi, out), 0);
    const nlohmann::json multiSummary = nlohmann::json::parse(out.str()).at("objects").at(0);
    EXPECT_EQ(multiSummary.at("generator"), "MeshGeneratorMultiMaterials");
    EXPECT_GT(multiSummary.at("subMeshes").at("borders").get<int>(), 0);
    out.str("");
    // Asking for all objects takes just the segments that carry the chosen generator. Only bend
    // has a MeshGenerator, so it is the first entry, and the body grid has just received stays.
    ASSERT_EQ(RunMeshCreate({file.string(), "", true, std::nullopt, "refined"}, out), 0);
    const nlohmann::json refinedSummary = nlohmann::json::parse(out.str()).at("objects").at(0);
    EXPECT_EQ(refinedSummary.at("object"), "/bodies/Track/Grid/bend");
    // Three vertices per triangle means that neighbouring triangles share none: a body of 10
    // triangles would have 30 vertices.
    EXPECT_EQ(refinedSummary.at("vertices").get<int>(), 3 * refinedSummary.at("triangles").get<int>());

    // Both bodies are named, without cables, and the track validates with them.
    const ordered_json after = ordered_json::parse(ReadBytes(file));
    for (int segment : {0, 1}) {
        const ordered_json& node = after["children"][0]["children"][0]["children"][segment];
        ASSERT_EQ(node["children"].size(), 1u);
        EXPECT_EQ(node["children"][0]["name"], "TrackBody");
    }
    std::ostringstream validation;
    EXPECT_EQ(RunTrackValidate(file.string(), 0, validation), 0) << validation.str();
}

} // namespace
} // namespace tools
