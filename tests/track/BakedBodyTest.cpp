/*
 * Writes a small track and its mesh files into a temporary assets folder, loads and builds them as
 * a race does, and checks which surface is drawn. SetUp fills the folder and points Resources at
 * it; Race then writes the track's JSON, loads and validates it, keeps its saved text and builds
 * an instance. The tests read the two segments Race returns together with that text. A body that
 * loads takes the strip's place on its segment, while one that fails to load leaves the strip
 * showing and logs a single error.
 */
#include "TrackFixture.h"

#include <engine/log/Log.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/Resources.h>
#include <mesh/BakedBody.h>
#include <mesh/MeshAsset.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackValidation.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace track {
namespace {

namespace fs = std::filesystem;

// A one-piece track "baked" whose second segment "body" carries a TrackBody child naming `bodyPath`.
std::string BakedTrack(const std::string& bodyPath) {
    // Both segments get the same components, so a difference in what is drawn comes from the child
    // alone. Race cuts the strip generator out by its exact text, so the spelling here and there
    // must match.
    auto segment = [](const std::string& name, const std::string& children) {
        return R"({"name": ")" + name +
               R"(", "components": [{"type": "Straight", "length": 100}, {"type": "WidthFixed", "width": 20}, {"type": "RotationIdentity"}, {"type": "MeshGeneratorTriangleStrips"}, {"type": "Curve"}])" +
               children + "}";
    };
    const std::string body = R"(, "children": [{"name": "TrackBody", "components": [{"type": "MeshFilter", "mesh": ")" +
                             bodyPath + R"("}]}])";
    return R"({"name": "baked", "children": [{"name": "Track", "tag": "racetrack", "components": [{"type": "MasterTrackBuilder", "containsStartSegment": true}], "children": [{"name": "S", "components": [{"type": "TrackBuilder", "isStart": true, "exitTrackBuilders": ["../S"]}], "children": [)" +
           segment("plain", "") + ", " + segment("body", body) + "]}]}]}";
}

class BakedBodyTest : public testing::TrackFixture {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. The folder is emptied first because an id can come round again.
        root = fs::path(::testing::TempDir()) / ("halvane_baked_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Tracks" / "baked");
        engine::Resources::SetAssetsRoot(root);
        // The tests reuse the same resource paths with different contents, so objects cached
        // earlier have to go before the first load.
        engine::Resources::ClearCache();
        // A body of two facets is enough: what matters is which surface is drawn.
        engine::Mesh body;
        // Two triangles over 20 by 100, the width and length of a segment. They share no vertices,
        // so the mesh has six, and a test recognises the loaded body by that count.
        body.SetVertices({{-10, 0, 0}, {-10, 0, 100}, {10, 0, 100}, {-10, 0, 0}, {10, 0, 100}, {10, 0, 0}});
        body.SetTriangles({0, 1, 2, 3, 4, 5});
        MeshAsset::Write(root / "Tracks" / "baked" / "body.glb", body, {});
        std::ofstream(root / "Tracks" / "baked" / "damaged.glb") << "glTF and then nothing useful";
    }
    void TearDown() override {
        engine::Resources::SetAssetsRoot({});
        engine::Resources::ClearCache();
        fs::remove_all(root);
    }

    // Loads and builds the track as a race start does; returns the segments "plain" and "body".
    std::pair<engine::GameObject*, engine::GameObject*> Race(const std::string& bodyPath, bool bodyHasStrip = true) {
        std::string text = BakedTrack(bodyPath);
        if (!bodyHasStrip) {
            // rfind takes the last strip in the text, which belongs to "body" because that segment
            // is written second. Cutting the comma along with it keeps the JSON list valid.
            const std::string strip = R"({"type": "MeshGeneratorTriangleStrips"}, )";
            text.erase(text.rfind(strip), strip.size());
        }
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before Load reads it.
        std::ofstream(root / "Tracks" / "baked.json") << text;
        engine::GameObject* resource = engine::Resources::Load("Tracks/baked");
        // An ASSERT macro cannot be used in a function that returns a value. A failed load is
        // recorded here and passed on as null pointers, which the tests assert on.
        EXPECT_NE(resource, nullptr);
        if (resource == nullptr) {
            return {nullptr, nullptr};
        }
        EXPECT_EQ(TrackValidation::ValidateStructure(*resource), std::vector<std::string>{});
        // Saved from the loaded resource before anything is built, so the text shows what loading
        // kept and nothing that the build added.
        saved = engine::ObjectTree::Save(*resource);
        engine::GameObject* track = engine::Instantiate(*resource);
        std::vector<MasterTrackBuilder*> masters = track->GetComponentsInChildren<MasterTrackBuilder>();
        RaceTrackBuild::Build(masters);
        // The way down is "baked", "Track", then the piece "S", whose children 0 and 1 are the two
        // segments in the order of the JSON.
        engine::Transform& piece = *track->transform().GetChild(0)->GetChild(0);
        return {&piece.GetChild(0)->gameObject(), &piece.GetChild(1)->gameObject()};
    }

    static bool StripShown(const engine::GameObject& segment) {
        // A missing renderer and a disabled one both count as not shown; a test that must tell
        // them apart looks for the component itself.
        auto* renderer = segment.GetComponent<engine::MeshRenderer>();
        return renderer != nullptr && renderer->enabled();
    }

    fs::path root;
    std::string saved;
};

TEST_F(BakedBodyTest, ABakedSegmentDrawsItsBodyAndNoStripWhileTheOthersKeepTheirs) {
    engine::LogCapture log;
    auto [plain, baked] = Race("Tracks/baked/body.glb");
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
    EXPECT_TRUE(StripShown(*plain));
    EXPECT_FALSE(StripShown(*baked));
    // The strip is still built (pads and tools read it); only its renderer is off.
    EXPECT_GT(baked->GetComponent<mesh::MeshGeneratorTriangleStrips>()->verts.size(), 0u);
    engine::MeshFilter* body = mesh::BakedBody::Find(*baked);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mesh->vertexCount(), 6);
    auto* renderer = body->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->enabled());
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->name, mesh::BakedBody::kMaterialPath);
    // The file saves back as the reference it was loaded from.
    EXPECT_NE(saved.find("\"mesh\": \"Tracks/baked/body.glb\""), std::string::npos) << saved;
}

TEST_F(BakedBodyTest, ASegmentWithoutAStripIsDrawnByItsBodyAlone) {
    auto [plain, baked] = Race("Tracks/baked/body.glb", false);
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->GetComponent<engine::MeshRenderer>(), nullptr);
    engine::MeshFilter* body = mesh::BakedBody::Find(*baked);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_TRUE(StripShown(*plain));
}

TEST_F(BakedBodyTest, AMissingDamagedOrEscapingBodyIsOneErrorLineAndTheStripRaces) {
    struct Case {
        const char* name;
        std::string path;
        const char* fragment; // expected in the one error line
    };
    const std::vector<Case> cases{
        {"missing", "Tracks/baked/gone.glb", "gone.glb"},
        {"damaged", "Tracks/baked/damaged.glb", "damaged.glb"},
        {"outside the assets", "../outside.glb", "outside.glb"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case rewrites the same Tracks/baked.json, and a tree cached from the case before
        // would hide the new body path.
        engine::Resources::ClearCache();
        engine::LogCapture log;
        auto [plain, baked] = Race(row.path);
        ASSERT_NE(baked, nullptr);
        // One error in total and one that names the file: together they show that the failure is
        // reported once and that no other error was logged.
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
        EXPECT_EQ(log.Count(engine::Log::Level::Error, row.fragment), 1);
        EXPECT_TRUE(StripShown(*plain));
        EXPECT_TRUE(StripShown(*baked));
        EXPECT_EQ(mesh::BakedBody::Find(*baked), nullptr);
        // The reference is kept for the designer to mend.
        EXPECT_NE(saved.find(row.path), std::string::npos) << saved;
    }
}

} // namespace
} // namespace track
