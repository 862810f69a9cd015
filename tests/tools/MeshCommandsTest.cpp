/*
 * Checks the two mesh commands: faceting a baked body in place and exporting a whole track as one
 * glb. Every test starts from a track file and a four-vertex body that SetUp writes into a private
 * folder, laid out so that the mesh path in the track resolves to the body. A test runs a command,
 * reads its summary from the string stream and then looks at the files on disk. Refused runs are
 * judged by three things together: an error in the log, an empty stream, and no file written or
 * changed.
 */
#include "support/FileBytes.h"

#include <engine/log/Log.h>
#include <engine/render/Mesh.h>
#include <engine/resources/Resources.h>
#include <mesh/MeshAsset.h>

#include <MeshCommands.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tools {
namespace {

namespace fs = std::filesystem;

using halvane::test_support::ReadBytes;

// One piece of two straights; "body" has a TrackBody child naming Tracks/t/body.glb.
constexpr const char* kTrack = R"({"name": "t", "children": [{"name": "Track", "tag": "racetrack",
 "components": [{"type": "MasterTrackBuilder", "containsStartSegment": true}],
 "children": [{"name": "S", "components": [{"type": "TrackBuilder", "isStart": true, "exitTrackBuilders": ["../S"]}],
  "children": [
   {"name": "plain", "components": [{"type": "Straight", "length": 100}, {"type": "WidthFixed", "width": 20},
     {"type": "RotationIdentity"}, {"type": "MeshGeneratorTriangleStrips"}, {"type": "Curve"}]},
   {"name": "body", "components": [{"type": "Straight", "length": 100}, {"type": "WidthFixed", "width": 20},
     {"type": "RotationIdentity"}, {"type": "MeshGeneratorTriangleStrips"}, {"type": "Curve"}],
    "children": [{"name": "TrackBody", "components": [{"type": "MeshFilter", "mesh": "Tracks/t/body.glb"}]}]}]}]}]}
)";

// The process id in the folder name keeps test processes that run at the same time apart. The
// files are rebuilt for each test, so a body faceted by one does not reach the next.
class MeshCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / ("halvane_mesh_commands_" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left. The Tracks folder
        // must then exist before the track is written, since a file stream creates no folders.
        fs::remove_all(root);
        fs::create_directories(root / "Tracks");
        track = (root / "Tracks" / "t.json").string();
        std::ofstream(track) << kTrack;
        // A quad with shared vertices, as a modelling tool would leave it, with wireframe data.
        engine::Mesh quad;
        // Corners run so that the faces look up: for triangle 0, 1, 2 the edges (0, 0, 100) and
        // (20, 0, 100) have the cross product (0, 2000, 0). The facet test relies on this when it
        // checks the normals.
        quad.SetVertices({{-10, 0, 0}, {-10, 0, 100}, {10, 0, 100}, {10, 0, 0}});
        // Both triangles use corners 0 and 2, so four vertices serve six triangle corners.
        // Faceting has to undo exactly this sharing.
        quad.SetTriangles({0, 1, 2, 0, 2, 3});
        quad.SetUVs(0, {{-10, 0}, {-10, 100}, {10, 100}, {10, 0}});
        quad.SetUVs(3, {{1, 0}, {0, 1}, {0, 0}, {1, 0}});
        body = root / "Tracks" / "t" / "body.glb";
        // Only Tracks is created above, so the tests that put further files into Tracks/t depend
        // on this write for the folder.
        MeshAsset::Write(body, quad, {});
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    std::string track;
    fs::path body;
};

TEST_F(MeshCommandsTest, FacetRewritesTheBodyFileFacetedAndLeavesTheTrackFileAlone) {
    const std::string trackBefore = ReadBytes(track);
    std::ostringstream out;
    // The object path may leave out the track's own name; the summary answers with the full path,
    // /t in front.
    ASSERT_EQ(RunMeshFacet(track, "Track/S/body", 5, out), 0);
    nlohmann::json summary = nlohmann::json::parse(out.str());
    EXPECT_EQ(summary.at("object"), "/t/Track/S/body");
    EXPECT_EQ(summary.at("meshFile"), "Tracks/t/body.glb");
    EXPECT_EQ(summary.at("sourceVertices"), 4);
    // Each triangle gets corners of its own: 2 × 3 = 6, up from the 4 shared ones.
    EXPECT_EQ(summary.at("vertices"), 6);
    EXPECT_EQ(summary.at("triangles"), 2);
    EXPECT_EQ(summary.at("wireframe"), true);
    EXPECT_EQ(ReadBytes(track), trackBefore);

    MeshAsset faceted = MeshAsset::Read(body);
    EXPECT_EQ(faceted.mesh->vertexCount(), 6);
    EXPECT_EQ(faceted.mesh->uv(0).size(), 6u);
    // Channel 3 is numbered anew for each triangle, not copied. Copying from corners 0, 2, 3 would
    // give the second triangle (1,0), (0,0), (1,0), which has two equal corners, instead of the
    // three distinct ones expected here.
    EXPECT_EQ(faceted.mesh->uv(3), (std::vector<engine::Vector2>{{1, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 1}, {0, 0}}));
    // Read back from the glb rather than the summary, which proves that the seed is stored with
    // the mesh.
    EXPECT_EQ(faceted.info.seed, 5u);
    EXPECT_EQ(faceted.info.generator, "AutoFacet");
    EXPECT_EQ(faceted.info.inputHash.size(), 16u);
    for (const engine::Vector3& normal : faceted.mesh->normals()) {
        EXPECT_GT(normal.y, 0.99f);
    }
}

TEST_F(MeshCommandsTest, FacetWithoutASeedGivesTheSameBytesEveryRun) {
    std::ostringstream out;
    ASSERT_EQ(RunMeshFacet(track, "/t/Track/S/body", std::nullopt, out), 0);
    const std::string first = ReadBytes(body);
    // The second run takes the first run's output as its source, so it starts from six separate
    // vertices and not from the quad. Equal bytes therefore need both a repeatable default seed
    // and a facet step that leaves faceted input as it is.
    ASSERT_EQ(RunMeshFacet(track, "/t/Track/S/body", std::nullopt, out), 0);
    EXPECT_EQ(ReadBytes(body), first);
}

TEST_F(MeshCommandsTest, AFailedFacetNamesTheProblemAndWritesNothing) {
    const fs::path damaged = root / "Tracks" / "t" / "damaged.glb";
    std::ofstream(damaged) << "not a mesh";
    std::string brokenTrack = kTrack;
    // If the path were no longer in kTrack, find would return npos and replace would throw, so a
    // changed constant cannot slip through unnoticed.
    brokenTrack.replace(brokenTrack.find("Tracks/t/body.glb"), std::strlen("Tracks/t/body.glb"),
                        "Tracks/t/damaged.glb");
    const std::string broken = (root / "Tracks" / "broken.json").string();
    std::ofstream(broken) << brokenTrack;
    struct Case {
        const char* name;
        std::string file;
        const char* object;
        const char* problem;
    };
    // Each row fails at a different stage: finding the object, finding its mesh, reading the mesh
    // file, reading the track file.
    const std::vector<Case> cases{
        {"no such object", track, "Track/S/nowhere", "no object at \"Track/S/nowhere\""},
        {"no baked mesh", track, "Track/S/plain", "has no baked mesh to facet"},
        {"damaged file", broken, "Track/S/body", "damaged.glb"},
        {"no track file", (root / "Tracks" / "gone.json").string(), "Track/S/body", "cannot be read"},
    };
    const std::string bodyBefore = ReadBytes(body);
    const std::string trackBefore = ReadBytes(track);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        engine::LogCapture log;
        std::ostringstream out;
        EXPECT_EQ(RunMeshFacet(row.file, row.object, 1, out), 1);
        // At least one error must carry the text; further errors beside it are allowed.
        EXPECT_GE(log.Count(engine::Log::Level::Error, row.problem), 1);
        EXPECT_TRUE(out.str().empty());
    }
    // One comparison after the loop covers all rows, because they work on the same files and a
    // write by any of them would still show.
    EXPECT_EQ(ReadBytes(body), bodyBefore);
    EXPECT_EQ(ReadBytes(track), trackBefore);
    EXPECT_EQ(ReadBytes(damaged), "not a mesh");
}

TEST_F(MeshCommandsTest, ExportRefusesATrackWhoseBodyDoesNotRead) {
    std::string text = kTrack;
    text.replace(text.find("Tracks/t/body.glb"), std::strlen("Tracks/t/body.glb"), "Tracks/t/cut.glb");
    const std::string bytes = ReadBytes(body);
    // Half of a real body still begins like a proper glb, so the damage shows only when the reader
    // gets further in.
    std::ofstream(root / "Tracks" / "t" / "cut.glb", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::string cut = (root / "Tracks" / "cut.json").string();
    std::ofstream(cut) << text;
    const fs::path exported = root / "out" / "cut.glb";
    engine::LogCapture log;
    std::ostringstream out;
    EXPECT_EQ(RunMeshExport(cut, exported.string(), out), 1);
    // The error names the TrackBody child that holds the mesh, not the segment above it, and it
    // must come exactly once.
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "/t/Track/S/body/TrackBody: its baked mesh Tracks/t/cut.glb"), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_FALSE(fs::exists(exported));
}

TEST_F(MeshCommandsTest, ExportWritesWhatARaceDrawsOneNodePerObject) {
    const fs::path exported = root / "out" / "t.glb";
    std::ostringstream out;
    ASSERT_EQ(RunMeshExport(track, exported.string(), out), 0);
    nlohmann::json summary = nlohmann::json::parse(out.str());
    EXPECT_EQ(summary.at("bakedBodies"), 1);

    const std::string bytes = ReadBytes(exported);
    // Guards the fixed offsets below, which would otherwise read past the end of a short file.
    ASSERT_GT(bytes.size(), 20u);
    std::uint32_t jsonLength = 0;
    // A glb starts with a 12-byte header, followed by the first chunk's length at byte 12 and its
    // type at byte 16, so the JSON text begins at byte 20. Copying the bytes avoids reading an
    // integer through a char pointer.
    std::memcpy(&jsonLength, bytes.data() + 12, 4);
    nlohmann::json gltf = nlohmann::json::parse(bytes.substr(20, jsonLength));
    std::vector<std::string> names;
    for (const auto& node : gltf.at("nodes")) {
        names.push_back(node.at("name"));
        // The name is already pushed, so size() - 1 is the index of the current node: the first
        // node must use mesh 0, the second mesh 1. Each object thus has a mesh of its own.
        EXPECT_EQ(node.at("mesh").get<std::size_t>(), names.size() - 1);
    }
    auto has = [&names](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_TRUE(has("Track/S/plain"));
    // The baked segment is drawn by its body, not by its strip.
    EXPECT_TRUE(has("Track/S/body/TrackBody"));
    EXPECT_FALSE(has("Track/S/body"));
    // Barriers belong to the piece as a whole, so their node sits directly under S and not under a
    // segment.
    EXPECT_TRUE(has("Track/S/left_barrier"));
    EXPECT_EQ(summary.at("nodes").get<std::size_t>(), names.size());
    // Our own reader takes it too (the first node's mesh).
    EXPECT_GT(MeshAsset::Read(exported).mesh->vertexCount(), 0);
}

} // namespace
} // namespace tools
