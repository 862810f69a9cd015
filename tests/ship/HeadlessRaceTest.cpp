#include "ShipFixture.h"

#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameData.h>
#include <game/GameDataLoader.h>
#include <ship/CarController.h>
#include <ship/HeadlessRace.h>
#include <ship/HeadlessRaceLoop.h>
#include <ship/ShipBody.h>
#include <ship/ShipComponents.h>
#include <ship/ShipTemplates.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ship::testing {
namespace {

using HeadlessRaceTest = ShippedTrackFixture;

TEST_F(HeadlessRaceTest, AIShipsLapAShippedTrack) {
    // The track's pickup boxes belong to the race, which is not here.
    engine::LogCapture log;
    HeadlessRaceOptions options;
    options.trackId = "harbour_loop";
    options.ships = 8;
    options.laps = 1;
    options.seed = 3;
    const HeadlessRaceResult result = HeadlessRace::RunRace(options);
    ASSERT_TRUE(result.trackLoaded);
    ASSERT_EQ(result.ships.size(), 8u);
    EXPECT_EQ(result.Finished(), 8);
    EXPECT_EQ(result.Stranded(), 0);
    EXPECT_TRUE(result.AllFinite());
    EXPECT_LE(result.DoomsPerShipLap(), 1.0f);
}

TEST_F(HeadlessRaceTest, ShipsStartOnTheRacesOwnGrid) {
    engine::LogCapture log;
    HeadlessRace race;
    ASSERT_TRUE(race.Load("tutorial"));
    const std::vector<CarController*> ships = race.SpawnShips(10, 0.9f, 1);
    ASSERT_EQ(ships.size(), 10u);
    // The tutorial's start piece is a straight 36 wide: five a row, rows 20 apart from 120 along it,
    // columns 7 apart with 1.75 to the left of the centre and 3.5 more on even rows; each ship one unit
    // above its grid position, which lies 0.3 above the surface.
    const curves::CurvePoint& first = *race.StartPiece()->curvePoints.front();
    const float along[] = {120, 120, 120, 120, 120, 140, 140, 140, 140, 140};
    const float left[] = {-8.75f, -1.75f, 5.25f, 12.25f, 19.25f, -12.25f, -5.25f, 1.75f, 8.75f, 15.75f};
    for (std::size_t slot = 0; slot < ships.size(); ++slot) {
        SCOPED_TRACE(slot);
        const engine::Vector3 offset = ships[slot]->transform().Position() - first.position;
        EXPECT_NEAR(engine::Vector3::Dot(offset, first.tangent), along[slot], 1e-2f);
        EXPECT_NEAR(engine::Vector3::Dot(offset, first.left), left[slot], 1e-2f);
        EXPECT_NEAR(engine::Vector3::Dot(offset, first.up), 1.3f, 1e-2f);
    }
}

// Ten seconds of four ships on a shipped track in a world of its own; the ships' final poses.
std::vector<engine::Vector3> ShortRace(std::uint64_t seed) {
    engine::World world;
    engine::FrameLoop loop(world);
    engine::PhysicsWorld physics(loop);
    engine::Time::Reset();
    engine::LogCapture log;
    engine::Random::Seed(seed);
    HeadlessRace race;
    std::vector<engine::Vector3> poses;
    if (!race.Load("harbour_loop")) {
        return poses;
    }
    race.SpawnShips(4, 0.9f, 3);
    HeadlessRaceOptions options;
    options.laps = 3;
    options.secondsPerLapLimit = 10.0f / 3.0f;
    race.Run(options);
    for (CarController* car : engine::FindObjectsOfType<CarController>()) {
        poses.push_back(car->transform().Position());
        poses.push_back(car->transform().Forward());
    }
    return poses;
}

TEST_F(HeadlessRaceTest, SeededRaceReplaysExactly) {
    const std::vector<engine::Vector3> first = ShortRace(9);
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(ShortRace(9), first);
    // The ships have really raced off the grid.
    EXPECT_GT(first[0].SqrMagnitude(), 0.0f);
}

TEST_F(HeadlessRaceTest, TheLoopKeepsAKnockedOutShipAndStopsAtTheFirstLookPastItsBound) {
    engine::LogCapture log;
    engine::Random::Seed(4);
    HeadlessRace race;
    ASSERT_TRUE(race.Load("harbour_loop"));
    const std::vector<CarController*> ships = race.SpawnShips(3, 0.9f, 1);
    ASSERT_EQ(ships.size(), 3u);
    // Ship 2 is never started: it waits on the grid while the others race off.
    ships[0]->StartRace();
    ships[1]->StartRace();

    HeadlessRaceLoop::Settings settings;
    settings.laps = 1;
    settings.framesPerCheck = 60;
    settings.strandedSeconds = 5.0f;
    settings.maxFrames = 60 * 20 + 1;
    HeadlessRaceLoop run(loop, settings);
    for (CarController* car : ships) {
        run.Watch(*car);
    }
    EXPECT_EQ(run.Watch(*ships[1]), 1u) << "a ship is watched once";
    HeadlessRaceLoop::Hooks hooks;
    hooks.afterCheck = [&] {
        if (run.Checks() == 3) {
            engine::DestroyImmediate(&ships[1]->gameObject());
        }
        return true;
    };
    run.Run(hooks);

    // The bound falls just past a look, so the run ends at the next one.
    EXPECT_EQ(run.Frames(), 60 * 21);
    EXPECT_EQ(run.Checks(), 21);
    ASSERT_EQ(run.Ships().size(), 3u);
    const HeadlessRaceLoop::Watched& racing = run.Ships()[0];
    const HeadlessRaceLoop::Watched& knockedOut = run.Ships()[1];
    const HeadlessRaceLoop::Watched& waiting = run.Ships()[2];
    EXPECT_FALSE(racing.knockedOut);
    EXPECT_FALSE(racing.stranded);
    EXPECT_EQ(racing.racingFrame, run.Frames());
    EXPECT_TRUE(knockedOut.knockedOut);
    EXPECT_EQ(knockedOut.racingFrame, 60 * 3) << "frozen at its last look, just before it was destroyed";
    EXPECT_FALSE(run.IndexOf(ships[1]).has_value());
    EXPECT_TRUE(waiting.stranded);
    EXPECT_FALSE(waiting.finished);
    EXPECT_TRUE(racing.finite && waiting.finite);
}

TEST_F(HeadlessRaceTest, ABrokenShipTemplateSaysWhatItLacksAndPutsNoShipOnTheGrid) {
    // A template with its body and curve follower but no force applier, model, trails or shadow.
    engine::Resources::RegisterTemplate(ShipTemplates::kShipTemplate, [] {
        engine::GameObject* root = engine::GameObject::CreateTemplate(ShipTemplates::kShipTemplate);
        ShipBody::AddBody(*root);
        root->AddComponent<CurveFollowController>();
        root->AddComponent<CarController>();
        return root;
    });
    struct RestoreTemplates {
        ~RestoreTemplates() {
            engine::Resources::ClearCache();
            ShipTemplates::Register();
        }
    } restore;
    engine::LogCapture log;
    HeadlessRace race;
    ASSERT_TRUE(race.Load("harbour_loop"));
    EXPECT_TRUE(race.SpawnShips(4, 0.9f, 1).empty());
    EXPECT_TRUE(engine::FindObjectsOfType<CarController>().empty()) << "the broken ship is taken away again";
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "ContinuousCar(Clone): broken ship template, it has no "
                                                   "GenericInputController, CarChild, Trails, BlobShadow with a "
                                                   "MeshRenderer: the ship cannot race"),
              1);
}

TEST_F(HeadlessRaceTest, UnknownTrackIsReportedNotRaced) {
    engine::LogCapture log;
    HeadlessRaceOptions options;
    options.trackId = "no_such_track";
    const HeadlessRaceResult result = HeadlessRace::RunRace(options);
    EXPECT_FALSE(result.trackLoaded);
    EXPECT_TRUE(result.ships.empty());
}

} // namespace
} // namespace ship::testing
