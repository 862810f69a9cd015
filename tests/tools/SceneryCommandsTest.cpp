/*
 * Bakes scenery objects of a track into glb files and checks what changes on disk. The fixture
 * composes a track called park in a scratch assets folder, Build runs the command and keeps its
 * parsed summary, and the tests compare that summary with the track file and the baked meshes. A
 * successful build also edits the track file, so later calls in a test see the results of earlier
 * ones, and a tower can be built only after the block it stacks. The assets root is shared by the
 * whole process, which is why the destructor puts it back.
 */
#include "ScratchAssets.h"
#include "support/FileBytes.h"

#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <mesh/MeshAsset.h>

#include <SceneryCommands.h>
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

// A one-piece lap with a "Scenery" object holding one object per generator, in the shipped tracks'
// layout, in an assets folder of its own.
class SceneryCommandsTest : public ::testing::Test {
protected:
    // The scratch folder carries the running test's name, which is already known here because the
    // test framework registers the current test before it constructs the fixture.
    SceneryCommandsTest() {
        assets = testing::MakeScratchAssets("scenery_");

        // Brace depth decides the shape: the JSON library turns a list of pairs that start with a
        // string into an object and any other list into an array. The extra pair of braces round a
        // component therefore makes a one-element array. The piece names itself as its exit and
        // turns through 360 degrees, so it closes into a lap alone.
        ordered_json lap = {
            {"name", "Grid"},
            {"components", {{{"type", "TrackBuilder"}, {"isStart", true}, {"exitTrackBuilders", {"../Grid"}}}}},
            {"children",
             {{{"name", "loop"},
               {"components",
                {{{"type", "Circle"}, {"radius", 150}, {"degrees", 360}},
                 {{"type", "WidthFixed"}, {"width", 30}},
                 {{"type", "RotationIdentity"}},
                 {{"type", "MeshGeneratorTriangleStrips"}},
                 {{"type", "Curve"}}}}}}}};
        auto object = [](const std::string& name, ordered_json component) {
            // The inner braces wrap the component in an array, the form in which a track file
            // holds components.
            return ordered_json{{"name", name}, {"position", {10, 0, 20}}, {"components", {component}}};
        };
        // Both references are relative to the tower: "../Block" goes up to Scenery and down to a
        // sibling, while "Stack" is the tower's own child, added just below.
        ordered_json tower = object("Tower", {{"type", "TowerGenerator"},
                                              {"blockTemplate", "../Block"},
                                              {"container", "Stack"},
                                              {"numLevels", 5},
                                              {"widthRange", 0.2},
                                              {"offsetRange", 0.5}});
        tower["children"] = {{{"name", "Stack"}}};
        // The order matters to the tests, which address these objects by index: Arena is 0, Column
        // 1, Block 2, Tower 3. A new object belongs at the end.
        ordered_json scenery = {
            {"name", "Scenery"},
            {"children",
             {object("Arena", {{"type", "ProceduralArena"},
                               {"radius", 30},
                               {"animationCurve", {{{"time", 0}, {"value", 2}}, {{"time", 1}, {"value", 1}}}}}),
              object("Column", {{"type", "ProceduralCylinder"}}),
              {{"name", "Block"}, {"active", false}, {"components", {{{"type", "ProceduralCylinder"}}}}},
              tower,
              object("Square", {{"type", "TrianglesOnlySquare"}}),
              object("Plain", {{"type", "TrackSection"}}),
              {{"name", "Empty"}, {"components", {{{"type", "MultiMaterialMesh"}}}}}}}};
        // Track is child 0 of the root and Scenery child 1, hence the leading 1 in the index lists
        // used further down.
        ordered_json track = {{"name", "park"},
                              {"children",
                               {{{"name", "Track"},
                                 {"tag", "racetrack"},
                                 {"components", {{{"type", "MasterTrackBuilder"}, {"containsStartSegment", true}}}},
                                 {"children", {lap}}},
                                scenery}}};
        trackFile = assets / "Tracks" / "park.json";
        std::ofstream(trackFile, std::ios::binary) << TrackFileText::Dump(track, 1) << "\n";
    }
    // Without this, later tests in the same process would look for their assets in the scratch
    // folder.
    ~SceneryCommandsTest() override { engine::Resources::SetAssetsRoot({}); }

    // A failed run prints nothing that could be parsed, so the summary is emptied instead; this
    // also keeps an earlier call's values from being taken for the new ones.
    int Build(const std::string& object, std::optional<std::uint64_t> seed = std::nullopt, std::string svg = {}) {
        std::ostringstream out;
        const int result = RunSceneryBuild({trackFile.string(), object, seed, std::move(svg)}, out);
        summary = result == 0 ? ordered_json::parse(out.str()) : ordered_json();
        return result;
    }
    // Follows child indices down from the root: {1, 3, 0} is Scenery, Tower, Stack. The file is
    // read afresh on each call, so the result shows what the last build wrote.
    ordered_json Object(const std::vector<int>& indices) const {
        return TrackFileText::Read(trackFile).Object(indices);
    }

    fs::path assets;
    fs::path trackFile;
    ordered_json summary;
};

TEST_F(SceneryCommandsTest, BakesBesideTheTrackAndChangesOnlyThatObject) {
    const ordered_json before = ordered_json::parse(ReadBytes(trackFile));
    ASSERT_EQ(Build("Scenery/Arena"), 0);
    EXPECT_EQ(summary["component"], "ProceduralArena");
    EXPECT_EQ(summary["mesh"], "Tracks/park/Arena.glb");
    EXPECT_EQ(summary["triangles"], 4088);
    EXPECT_EQ(summary["mergedDuplicates"], 1);

    ordered_json after = ordered_json::parse(ReadBytes(trackFile));
    // A reference into the document, so erasing the added component below alters the document
    // itself. What is left must equal the old track, and since this JSON type keeps its keys in
    // sequence, a reordered key would fail too.
    ordered_json& arena = after["children"][1]["children"][0];
    ASSERT_EQ(arena["components"].size(), 2u);
    EXPECT_EQ(arena["components"][1], (ordered_json{{"type", "MeshFilter"}, {"mesh", "Tracks/park/Arena.glb"}}));
    arena["components"].erase(1);
    EXPECT_EQ(after, before);

    const MeshAsset baked = MeshAsset::Read(assets / "Tracks" / "park" / "Arena.glb");
    EXPECT_EQ(baked.info.generator, "ProceduralArena");
    EXPECT_EQ(baked.mesh->GetTriangles().size(), 3u * 4088u);
}

TEST_F(SceneryCommandsTest, RebuildingAnUnchangedObjectChangesNoByte) {
    // Block has to come before Tower, which would otherwise find no mesh to stack.
    for (const char* object : {"Scenery/Column", "Scenery/Block", "Scenery/Tower", "Scenery/Square", "Scenery/Plain"}) {
        SCOPED_TRACE(object);
        ASSERT_EQ(Build(object), 0);
        const std::string mesh = summary["mesh"];
        const std::string track = ReadBytes(trackFile);
        const std::string baked = ReadBytes(assets / mesh);
        // The first build added a mesh component to the track. The second must find and reuse it;
        // appending another would change the track file.
        ASSERT_EQ(Build(object), 0);
        EXPECT_EQ(ReadBytes(trackFile), track);
        EXPECT_EQ(ReadBytes(assets / mesh), baked);
        // Another seed draws another column or tower (the test scenes draw nothing); the seed given is
        // the one recorded.
        const MeshAsset first = MeshAsset::Read(assets / mesh);
        // The new seed stays in the files after the row ends, so Tower stacks the Block baked with
        // 99. That block is the same for all of Tower's builds, and the difference below comes
        // from the tower's own draw.
        ASSERT_EQ(Build(object, 99), 0);
        const MeshAsset second = MeshAsset::Read(assets / mesh);
        EXPECT_EQ(second.info.seed, 99u);
        const bool random = std::string(object) != "Scenery/Square" && std::string(object) != "Scenery/Plain";
        EXPECT_EQ(second.mesh->vertices() != first.mesh->vertices(), random);
    }
}

TEST_F(SceneryCommandsTest, TowerBakesItsStackIntoTheContainer) {
    ASSERT_EQ(Build("Scenery/Block"), 0);
    ASSERT_EQ(Build("Scenery/Tower"), 0);
    EXPECT_EQ(summary["levels"], 5);
    EXPECT_EQ(summary["meshObject"], "/park/Scenery/Tower/Stack");
    EXPECT_EQ(summary["mesh"], "Tracks/park/Stack.glb");
    // Five copies of the default column (90 vertices each) in one mesh; the blocks are not saved.
    EXPECT_EQ(summary["vertices"], 5 * 90);
    // The mesh lands on the container and not on the tower, as that object's first component
    // because it had none before.
    const ordered_json stack = Object({1, 3, 0});
    EXPECT_EQ(stack["components"][0]["mesh"], "Tracks/park/Stack.glb");
    EXPECT_FALSE(stack.contains("children"));
}

TEST_F(SceneryCommandsTest, SvgDrawsTheTriangulation) {
    const fs::path svg = assets / "square.svg";
    ASSERT_EQ(Build("Scenery/Square", std::nullopt, svg.string()), 0);
    const std::string picture = ReadBytes(svg);
    EXPECT_TRUE(picture.starts_with("<svg"));
    EXPECT_NE(picture.find("<polygon"), std::string::npos);
    EXPECT_EQ(summary["inputPoints"], 125);
}

TEST_F(SceneryCommandsTest, FailuresNameTheProblemAndWriteNothing) {
    struct Case {
        const char* object;
        const char* svg;
        const char* message;
    };
    // The Column row would succeed without its picture, so the SVG request has to be refused
    // before anything is baked.
    const Case cases[] = {
        {"Scenery/Nowhere", "", "no object at Scenery/Nowhere"},
        {"Scenery/Empty", "", "/park/Scenery/Empty: the object has no scenery component"},
        {"Scenery/Column", "column.svg", "a ProceduralCylinder triangulates nothing to draw as an SVG"},
        {"Scenery/Tower", "", "its blockTemplate Block shows no mesh to stack"},
    };
    // The tower's block has no baked mesh yet: its column was never built.
    const std::string track = ReadBytes(trackFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        engine::LogCapture log;
        // An empty name stays an empty path and asks for no picture; joining it to the folder
        // would hand over the folder itself.
        const fs::path svg = *c.svg ? assets / c.svg : fs::path();
        EXPECT_EQ(Build(c.object, std::nullopt, svg.string()), 1);
        // The message is guarded because back() on an empty log is undefined.
        EXPECT_TRUE(log.Contains(c.message)) << (log.Lines().empty() ? "" : log.Lines().back().message);
        EXPECT_TRUE(log.Contains("park.json"));
        EXPECT_EQ(ReadBytes(trackFile), track);
        EXPECT_FALSE(fs::exists(assets / "Tracks" / "park"));
    }
}

TEST_F(SceneryCommandsTest, ValidateTellsMissingAndStaleScenery) {
    // Joins the printed text and the log lines, as the tests ask only whether a problem is told,
    // not where. The return code is ignored: other scenery stays unbaked throughout, so the report
    // is not expected to be empty.
    auto validate = [&] {
        std::ostringstream out;
        engine::LogCapture log;
        RunTrackValidate(trackFile.string(), 0, out);
        std::string problems = out.str();
        for (const engine::LogLine& line : log.Lines()) {
            problems += line.message + "\n";
        }
        return problems;
    };
    EXPECT_NE(validate().find("/park/Scenery/Column: its scenery has no baked mesh"), std::string::npos);
    ASSERT_EQ(Build("Scenery/Column"), 0);
    // Searches for the object path with its colon, so a complaint of any kind about the column
    // would fail here, not just the earlier one.
    EXPECT_EQ(validate().find("/park/Scenery/Column:"), std::string::npos);

    // A designer changes the column after baking it.
    TrackFileText text = TrackFileText::Read(trackFile);
    ordered_json column = text.Object({1, 1});
    // Component 0 is still the generator, since baking put the mesh component behind it. This
    // edits a copy, which reaches the disk only through ReplaceObject and then Write.
    column["components"][0]["numVertical"] = 9;
    text.ReplaceObject({1, 1}, column);
    text.Write();
    // The glb was not touched, so the finding can come only from the generator's changed numbers.
    EXPECT_NE(validate().find("/park/Scenery/Column: its scenery mesh Tracks/park/Column.glb is stale"),
              std::string::npos);
}

} // namespace
} // namespace tools
