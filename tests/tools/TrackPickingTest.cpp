/*
 * Checks that a ray cast at a loaded track reports the segment it meets and the place on it, and
 * that the limits used to judge tracks fit the ship that races. The picking tests share a fixture
 * that writes a small two-level track to disk, loads it and builds it before each test. The limits
 * tests need no fixture: one compares numbers, the other loads and builds the shipped track files
 * in turn and reports each finding as a failure. In both halves a track is loaded first, then
 * built, and only then questioned.
 */
#include <engine/core/World.h>
#include <engine/resources/Resources.h>
#include <track/RaceTrackBuild.h>

#include <TrackFindingLimits.h>
#include <TrackLoading.h>
#include <TrackPicking.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tools {
namespace {

using engine::Vector3;

// A lap of two straights one after the other (100 then 50 units along +z, 20 wide), and a second track
// object whose piece crosses above the first straight at height 30, 40 units along it.
constexpr const char* kTwoLevels = R"({"name": "picks", "children": [
    {"name": "Track", "tag": "racetrack", "components": [{"type": "MasterTrackBuilder", "containsStartSegment": true}],
     "children": [{"name": "S", "components": [{"type": "TrackBuilder", "isStart": true, "exitTrackBuilders": ["../S"]}],
                   "children": [
                       {"name": "first", "components": [{"type": "Straight", "length": 100},
                        {"type": "WidthFixed", "width": 20}, {"type": "RotationIdentity"}, {"type": "Curve"}]},
                       {"name": "second", "components": [{"type": "Straight", "length": 50},
                        {"type": "WidthFixed", "width": 20}, {"type": "RotationIdentity"}, {"type": "Curve"}]}]}]},
    {"name": "Bridge", "tag": "racetrack", "position": [-50, 30, 40], "rotation": [0, 90, 0],
     "components": [{"type": "MasterTrackBuilder"}],
     "children": [{"name": "Deck", "components": [{"type": "TrackBuilder", "isStart": true, "exitTrackBuilders": ["../Deck"]}],
                   "children": [{"name": "span", "components": [{"type": "Straight", "length": 100},
                        {"type": "WidthFixed", "width": 10}, {"type": "RotationIdentity"}, {"type": "Curve"}]}]}]}]})";

class TrackPickingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of this process's own: the tests of this fixture run side by side, and a file they
        // all wrote would be read half-written by one of them.
        folder = std::filesystem::path(::testing::TempDir()) / ("halvane_track_picking_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "picks.json";
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before LoadTrack opens the file.
        std::ofstream(file) << kTwoLevels;
        loaded = LoadTrack(file.string());
        ASSERT_TRUE(loaded.has_value());
        // The returned build is dropped because picking is handed only the root and the resource;
        // the call is made for what it leaves on the loaded objects.
        track::RaceTrackBuild::Build(RaceTracks(*loaded->root));
    }
    // Drops a ray from height 100, above both levels (0 and 30), so where the bridge covers the
    // straight the ray meets the bridge first. The direction has length 1, which keeps ray
    // distances in track units.
    std::optional<TrackPick> Down(float x, float z) const {
        return PickTrackSurface(*loaded->root, *loaded->resource, {x, 100.0f, z}, {0.0f, -1.0f, 0.0f});
    }

    // Runs even when the assertion in SetUp fails, so the folder goes away in that case too.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    // Declared before the loaded track, so it is destroyed after it: members go in reverse order.
    engine::World world;
    std::optional<LoadedTrack> loaded;
};

TEST_F(TrackPickingTest, ARayNamesTheSegmentAndHowFarAlongItLies) {
    struct Case {
        const char* name;
        float x, z;
        const char* object;
        float alongSegment, alongPiece, lateral;
    };
    // The bridge starts at x -50 and its quarter turn points it along +x, so x 5 lies 5 + 50 = 55
    // along it, and z 40 is its centre line. The second straight begins where the first ends, so z
    // 120 is 120 - 100 = 20 into the segment but 120 into the piece.
    for (const Case& row :
         {Case{"first straight, on the centre line", 0.0f, 30.0f, "/picks/Track/S/first", 30.0f, 30.0f, 0.0f},
          Case{"second straight, right of centre", 6.0f, 120.0f, "/picks/Track/S/second", 20.0f, 120.0f, 6.0f},
          Case{"first straight, left of centre", -9.0f, 99.0f, "/picks/Track/S/first", 99.0f, 99.0f, -9.0f},
          Case{"the bridge above hides the straight", 5.0f, 40.0f, "/picks/Bridge/Deck/span", 55.0f, 55.0f, 0.0f}}) {
        SCOPED_TRACE(row.name);
        const std::optional<TrackPick> pick = Down(row.x, row.z);
        ASSERT_TRUE(pick.has_value());
        EXPECT_EQ(pick->object, row.object);
        EXPECT_NEAR(pick->distanceAlongSegment, row.alongSegment, 0.05f);
        EXPECT_NEAR(pick->distanceAlongPiece, row.alongPiece, 0.05f);
        EXPECT_NEAR(pick->lateral, row.lateral, 0.05f);
        EXPECT_NEAR(pick->point.x, row.x, 0.01f);
        EXPECT_NEAR(pick->point.z, row.z, 0.01f);
        // The ray falls straight down from 100, so its length is the height lost: 100 - 30 = 70
        // for the hit on the bridge.
        EXPECT_NEAR(pick->rayDistance, 100.0f - pick->point.y, 0.01f);
    }
    const std::optional<TrackPick> onFirst = Down(0.0f, 30.0f);
    ASSERT_TRUE(onFirst.has_value());
    EXPECT_EQ(onFirst->segment, "first");
    EXPECT_EQ(onFirst->piece, "/picks/Track/S");
}

TEST_F(TrackPickingTest, ARayBesideTheSurfaceOrAwayFromItHitsNothing) {
    // Half of the 20 width is 10, so 10.5 misses the edge by half a unit. The lap ends at z 100 +
    // 50 = 150, so z 200 lies past it.
    EXPECT_FALSE(Down(10.5f, 30.0f).has_value());
    EXPECT_FALSE(Down(0.0f, 200.0f).has_value());
    // The same origin with a downward ray hits the first straight, so here only the direction, up
    // or of zero length, makes the pick empty.
    EXPECT_FALSE(PickTrackSurface(*loaded->root, *loaded->resource, {0.0f, 100.0f, 30.0f}, {0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(PickTrackSurface(*loaded->root, *loaded->resource, {0.0f, 100.0f, 30.0f}, {0.0f, 0.0f, 0.0f}));
}

// The race's ship puts limits on the track that follow from its body and driver: the starting hull tops
// out at 90 units/s, and braking at full lock it turns at about 2.4 rad/s.
TEST(TrackFindingLimitsTest, TheGridShipsLimitsFollowFromTheShipsTuning) {
    const track::ShipLimits limits = RaceShipLimits();
    EXPECT_NEAR(limits.speed, 90.0f, 0.01f);
    EXPECT_NEAR(limits.yawRate, 2.415f, 0.01f);
    // With drag proportional to speed, thrust over drag is the speed at which the two balance, so
    // it has to agree with the top speed.
    EXPECT_NEAR(limits.flightThrust / limits.flightDrag, limits.speed, 0.01f);
    EXPECT_GT(limits.minWidth, limits.shipWidth);
}

TEST(TrackFindingLimitsTest, EveryShippedTrackIsCleanForTheGridShip) {
    for (const auto& entry : std::filesystem::directory_iterator(engine::Resources::AssetsRoot() / "Tracks")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        // A fresh world for each file keeps one track's objects apart from the next one's.
        engine::World world;
        std::optional<LoadedTrack> loaded = LoadTrack(entry.path().string());
        ASSERT_TRUE(loaded.has_value());
        const std::vector<track::MasterTrackBuilder*> masters = RaceTracks(*loaded->root);
        const track::RaceTrackBuild build = track::RaceTrackBuild::Build(masters);
        for (const track::TrackFinding& finding :
             CollectTrackFindings(entry.path().string(), *loaded->resource, *loaded->root, masters, build, 8)) {
            // Does not end the test, so one run lists the findings of all the tracks; a track that
            // fails to load does end it.
            ADD_FAILURE() << finding.object << ": " << track::TrackFindings::KindName(finding.kind) << ": "
                          << finding.message;
        }
    }
}

} // namespace
} // namespace tools
