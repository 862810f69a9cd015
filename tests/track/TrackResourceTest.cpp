/*
 * Checks tracks that come from files: broken ones must be refused with a message that names the
 * spot, and the shipped ones must load, validate, build and hold their grids. Small files are put
 * together as text from JSON fragments, so a case can spoil one thing at a time. The order is
 * load, validate the structure, instantiate a copy, build it, and only then check joins and grid,
 * which need built curves. The race data decides which tracks are expected and how many ships each
 * must hold.
 */
#include "TrackFixture.h"

#include <engine/log/Log.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/Resources.h>
#include <game/CupDefinitionUtils.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackValidation.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace track {
namespace {

class TrackResourceTest : public testing::TrackFixture {};

// A small track file: a start piece S with exit A, A with exit S, unless a case changes it.
std::string TrackFile(const std::string& pieceA, const std::string& pieceB = "", bool startFlag = true,
                      const std::string& startExits = "[\"../A\"]", const std::string& segmentExtra = "") {
    // segmentExtra goes inside the Straight component, after its length. The case with a wrong
    // field type uses this to give length a second time, and its expected message shows that the
    // second value is the one read.
    std::string segment =
        R"({"name": "seg", "components": [{"type": "Straight", "length": 100)" + segmentExtra +
        R"(}, {"type": "WidthFixed", "width": 20}, {"type": "RotationIdentity"}, {"type": "Curve"}]})";
    // The exits are pasted in as raw JSON. A path such as ../A is relative to the piece, so it
    // names a sibling under the same track object.
    std::string start = R"({"name": "S", "components": [{"type": "TrackBuilder", "isStart": )" +
                        std::string(startFlag ? "true" : "false") + R"(, "exitTrackBuilders": )" + startExits +
                        R"(}], "children": [)" + segment + "]}";
    // S comes first and A second, which is why a problem in A is reported under
    // /children/0/children/1.
    std::string pieces = start + ", " + pieceA + (pieceB.empty() ? "" : ", " + pieceB);
    return R"({"name": "t", "children": [{"name": "Track", "tag": "racetrack", "components": [{"type": "MasterTrackBuilder", "containsStartSegment": true}], "children": [)" +
           pieces + "]}]}";
}

std::string PieceJson(const std::string& name, const std::string& exits, const std::string& components = "") {
    // The extra components are pasted in right behind the TrackBuilder, so the text must begin
    // with a comma, and the first of them gets index 1.
    return R"({"name": ")" + name + R"(", "components": [{"type": "TrackBuilder", "exitTrackBuilders": )" + exits +
           "}" + components +
           R"(], "children": [{"name": "seg", "components": [{"type": "Straight", "length": 100}, {"type": "WidthFixed", "width": 20}, {"type": "RotationIdentity"}, {"type": "Curve"}]}]})";
}

// The same file with a second track object "Other" holding a looping piece "X".
std::string WithSecondTrackObject(const std::string& file) {
    // Cuts off the last two characters, the bracket and brace that close the root's children and
    // the root itself, adds Other, and closes both again. The file must therefore end in exactly
    // these two, with nothing after them.
    return file.substr(0, file.size() - 2) +
           R"(, {"name": "Other", "tag": "racetrack", "components": [{"type": "MasterTrackBuilder"}], "children": [)" +
           R"({"name": "X", "components": [{"type": "TrackBuilder", "isStart": true, "exitTrackBuilders": ["../X"]}], "children": [{"name": "seg", "components": [{"type": "Straight", "length": 100}, {"type": "WidthFixed", "width": 20}, {"type": "RotationIdentity"}, {"type": "Curve"}]}]})" +
           "]}]}";
}

TEST_F(TrackResourceTest, BrokenTrackFilesAreRejectedWithOneClearMessage) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // A null message marks the file that must pass. The others give a fragment that has to turn up
    // in the log or among the structure problems.
    const std::vector<Case> cases{
        {"sound", TrackFile(PieceJson("A", R"(["../S"])")), nullptr},
        {"unknown component", TrackFile(PieceJson("A", R"(["../S"])", R"(, {"type": "Bogus"})")),
         "/children/0/children/1/components/1/type: unknown component type \"Bogus\""},
        {"wrong field type", TrackFile(PieceJson("A", R"(["../S"])"), "", true, R"(["../A"])", R"(, "length": "10")"),
         "components/0/length: expected a number, got \"10\""},
        {"dangling exit", TrackFile(PieceJson("A", R"(["../Nowhere"])")), "no object at \"../Nowhere\""},
        {"no start", TrackFile(PieceJson("A", R"(["../S"])"), "", false), "/t/Track: no piece is marked isStart"},
        {"orphan builder", TrackFile(PieceJson("A", R"(["../S"])"), PieceJson("B", R"(["../S"])")),
         "/t/Track/B: no piece leads to this piece"},
        {"cycle avoiding the start", TrackFile(PieceJson("A", R"(["../B"])"), PieceJson("B", R"(["../A"])")),
         "the loop A -> B -> A never passes the start piece"},
        {"exit into another track object", WithSecondTrackObject(TrackFile(PieceJson("A", R"(["/t/Other/X"])"))),
         "/t/Track/A: exit /t/Other/X lies outside the track object /t/Track"},
        // Pillars n = length / spacing apart: a spacing of 0 asks for endlessly many.
        {"pillars at no spacing",
         TrackFile(PieceJson("A", R"(["../S"])", R"(, {"type": "PowerLineGenerator", "pillar_spacing": 0})")),
         "components/1/pillar_spacing: must not be 0"},
        {"segment without width",
         TrackFile(
             R"({"name": "A", "components": [{"type": "TrackBuilder", "exitTrackBuilders": ["../S"]}], "children": [{"name": "bare", "components": [{"type": "Straight", "length": 100}, {"type": "RotationIdentity"}, {"type": "Curve"}]}]})"),
         "/t/Track/A/bare: the segment has no width profile"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The capture starts before loading, because a file that cannot be loaded leaves no
        // resource to validate and explains itself only in the log.
        engine::LogCapture log;
        engine::GameObject* resource = engine::ObjectTree::LoadTemplate(row.text, "Tracks/t.json");
        std::vector<std::string> problems;
        if (resource != nullptr) {
            problems = TrackValidation::ValidateStructure(*resource);
        }
        if (row.message == nullptr) {
            ASSERT_NE(resource, nullptr);
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        // Log lines and structure problems are joined into one text, so a row does not have to say
        // which stage refuses the file.
        std::string found;
        for (const engine::LogLine& line : log.Lines()) {
            found += line.message + "\n";
        }
        for (const std::string& problem : problems) {
            found += problem + "\n";
        }
        EXPECT_NE(found.find(row.message), std::string::npos) << found;
        // If the file did load, validation must find exactly one problem, so one mistake does not
        // set off a string of follow-up messages.
        EXPECT_TRUE(resource == nullptr || problems.size() == 1) << found;
    }
}

TEST_F(TrackResourceTest, GridLengthFollowsTheRowsOfTheStartPiece) {
    struct Case {
        float width;
        int cars;
        float length;
    };
    // 30 wide holds 4 a row: 8 ships fill rows 0 and 1, the last at 20 × 7.
    for (const Case& row : {Case{30, 8, 140}, Case{30, 4, 120}, Case{20, 8, 180}, Case{40, 10, 140}, Case{6, 4, -1}}) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(TrackValidation::GridLength(row.width, row.cars), row.length);
    }
}

// The biggest grid the game data puts on each track: its race nodes, the tutorial race and the cups, whose
// races (a whole cup or any one track of it) put the cup field on the grid.
std::map<std::string, int> GridSizes() {
    std::ifstream file(engine::Resources::AssetsRoot() / "game_data.json");
    // Parsing is told not to throw. A missing or malformed file gives a value that is not an
    // object, so the map stays empty and the calling test fails on that.
    nlohmann::json data = nlohmann::json::parse(file, nullptr, false);
    std::map<std::string, int> sizes;
    auto note = [&sizes](const nlohmann::json& node) {
        // A track seen for the first time is entered with 0, so the maximum starts from its own
        // count: 4 ships in one race and 8 in another leave 8.
        int& size = sizes[node.at("trackId").get<std::string>()];
        size = std::max(size, node.at("carCount").get<int>());
    };
    if (data.is_object()) {
        // Sections that are missing count as empty lists, whereas a node without a track id or car
        // count throws.
        for (const auto& area : data.value("mapAreas", nlohmann::json::array())) {
            for (const auto& node : area.value("raceNodes", nlohmann::json::array())) {
                note(node);
            }
        }
        if (data.contains("tutorialRace")) {
            note(data["tutorialRace"]);
        }
        for (const auto& cup : data.value("cups", nlohmann::json::array())) {
            for (const auto& trackId : cup.value("tracks", nlohmann::json::array())) {
                // Cups list bare track ids, so each is wrapped in the shape of a race node, with
                // the fixed cup field as its car count.
                note(nlohmann::json{{"trackId", trackId}, {"carCount", game::CupDefinitionUtils::noCars}});
            }
        }
    }
    return sizes;
}

// Every track the game ships loads by its resource path, passes validation, builds as a race start
// builds it with every piece meeting its exits, and holds the biggest grid the game puts on it.
TEST_F(TrackResourceTest, EveryShippedTrackLoadsValidatesAndBuilds) {
    const std::filesystem::path folder = engine::Resources::AssetsRoot() / "Tracks";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    const std::map<std::string, int> grids = GridSizes();
    ASSERT_FALSE(grids.empty()) << "game_data.json names no race node";
    int tracks = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // The file name without its extension is both the resource path under Tracks and the
        // trackId used in the race data.
        const std::string id = entry.path().stem().string();
        SCOPED_TRACE(id);
        ++tracks;
        // Covers the load, the build and the checks of this one track, so an error logged at any
        // of these stages fails it below.
        engine::LogCapture log;
        engine::GameObject* resource = engine::Resources::Load("Tracks/" + id);
        ASSERT_NE(resource, nullptr);
        // Comparing with an empty list, instead of asking whether it is empty, makes a failure
        // print the problems themselves.
        EXPECT_EQ(TrackValidation::ValidateStructure(*resource), std::vector<std::string>{});
        engine::GameObject* track = engine::Instantiate(*resource);
        std::vector<MasterTrackBuilder*> masters;
        for (MasterTrackBuilder* master : track->GetComponentsInChildren<MasterTrackBuilder>()) {
            masters.push_back(master);
        }
        RaceTrackBuild build = RaceTrackBuild::Build(masters);
        ASSERT_NE(build.startTrack, nullptr);
        EXPECT_TRUE(build.startSegment->isStartSegment);
        for (const MasterTrackBuilder* master : masters) {
            // Joins compare where a piece ends with where its exits start, so they can be checked
            // only once the build has produced the curves.
            EXPECT_EQ(TrackValidation::ValidateJoins(*master), std::vector<std::string>{});
        }
        auto grid = grids.find(id);
        // A track file that no race, tutorial or cup uses is an error too, as there is no grid
        // size to check it with.
        ASSERT_NE(grid, grids.end()) << "no race node races on this track";
        EXPECT_EQ(TrackValidation::ValidateGrid(*build.startTrack, grid->second), std::vector<std::string>{});
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
        // The copy is removed before the next file is loaded, so tracks do not pile up in the one
        // world of this test.
        engine::DestroyImmediate(track);
    }
    EXPECT_GE(tracks, 2);
    // The reverse check: a race that names a track without a file would go unnoticed by the loop
    // over the folder.
    for (const auto& [id, cars] : grids) {
        EXPECT_TRUE(std::filesystem::exists(folder / (id + ".json")))
            << "a race node races on the missing track " << id;
    }
}

// Every track of a map area stands among scenery that loads with its baked meshes and is drawn in
// that area's own looks: no two areas share a look, and no scenery object is left without one.
TEST_F(TrackResourceTest, EveryMapAreaDressesItsTracksInItsOwnScenery) {
    std::ifstream file(engine::Resources::AssetsRoot() / "game_data.json");
    const nlohmann::json data = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(data.is_object());
    // Maps each look to the area that used it first. It is kept across all areas, since a shared
    // look shows only when two areas are compared.
    std::map<std::string, std::string> areaOfLook;
    for (const auto& area : data.at("mapAreas")) {
        const std::string areaId = area.at("id").get<std::string>();
        for (const auto& node : area.at("raceNodes")) {
            const std::string id = node.at("trackId").get<std::string>();
            SCOPED_TRACE(id);
            engine::LogCapture log;
            engine::GameObject* resource = engine::Resources::Load("Tracks/" + id);
            ASSERT_NE(resource, nullptr);
            engine::GameObject* track = engine::Instantiate(*resource);
            const engine::Transform* scenery = track->transform().Find("Scenery");
            ASSERT_NE(scenery, nullptr) << "no scenery";
            int drawn = 0;
            for (const auto* renderer : scenery->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
                const auto* filter = renderer->GetComponent<engine::MeshFilter>();
                ASSERT_NE(filter, nullptr) << renderer->gameObject().name;
                ASSERT_NE(filter->mesh, nullptr) << renderer->gameObject().name;
                // A mesh object can exist and still be empty, so its vertices are counted as well.
                EXPECT_GT(filter->mesh->vertexCount(), 0) << renderer->gameObject().name << ": its mesh did not load";
                ASSERT_EQ(renderer->sharedMaterials.size(), 1u) << renderer->gameObject().name;
                const std::string look = renderer->sharedMaterials.front()->name;
                EXPECT_NE(look, "Scenery") << renderer->gameObject().name << " has no look of its area";
                // emplace leaves an existing entry alone and returns it. The first area to use a
                // look keeps it, the same area may use it again, and a second area gets the first
                // one's id back and fails the comparison.
                auto [known, added] = areaOfLook.emplace(look, areaId);
                EXPECT_EQ(known->second, areaId)
                    << renderer->gameObject().name << " is drawn in the look of " << known->second;
                ++drawn;
            }
            EXPECT_GE(drawn, 5);
            EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
            engine::DestroyImmediate(track);
        }
    }
}

// Found by the fuzz target: a segment object with two Curve components shares one landing-box holder
// between them, and the second destroyed it again after the first had (a crash in every build). The
// validator refuses such a file; a build that is not checked first still comes through.
TEST_F(TrackResourceTest, TwoCurvesOnOneSegmentObjectAreRefusedAndStillBuild) {
    std::ifstream file(std::string(HALVANE_HOSTILE_DIR) + "/tracks/two_curves_one_object.json");
    std::stringstream text;
    text << file.rdbuf();
    // Loading succeeds here: two curves on one object are valid as an object tree, and only the
    // structure check refuses them.
    engine::GameObject* resource = engine::ObjectTree::LoadTemplate(text.str(), "two_curves_one_object.json");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(
        TrackValidation::ValidateStructure(*resource),
        std::vector<std::string>{"/hostile/Track/Start/seg: 2 Curve components on one object; a segment has one"});
    engine::GameObject* track = engine::Instantiate(*resource);
    // Builds in spite of the problem just reported, and passes if the build returns with a start
    // segment.
    RaceTrackBuild build = RaceTrackBuild::Build(track->GetComponentsInChildren<MasterTrackBuilder>());
    EXPECT_NE(build.startSegment, nullptr);
    engine::DestroyImmediate(track);
}

} // namespace
} // namespace track
