#include "HudFixture.h"

#include <engine/audio/AudioSystem.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/resources/Resources.h>
#include <game/GameSetup.h>
#include <game/SaveLoad.h>
#include <race/RaceController.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceSimulation.h>

#include <nlohmann/json.hpp>

#include <string>

namespace ui {
namespace {

class RaceSimulationTest : public testing::HudFixture {
protected:
    RaceSimulationTest() {
        engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        game::RegisterGame(game::GameOptions{});
        RaceScene::Register();
    }
    ~RaceSimulationTest() override { engine::AudioSystem::Shutdown(); }

    engine::PhysicsWorld physics{loop};
};

TEST_F(RaceSimulationTest, EveryAiShipFinishesTheTutorialTrack) {
    RaceSimulation::Options options;
    options.track = "tutorial";
    options.cars = 4;
    options.laps = 1;
    options.seed = 7;
    options.aiOnly = true;
    options.maxSeconds = 300.0f;
    std::string error;
    std::optional<RaceSimulation::Result> result = RaceSimulation::Run(options, error);
    ASSERT_TRUE(result) << error;
    ASSERT_EQ(result->standings.size(), 4u);
    for (std::size_t i = 0; i < result->standings.size(); ++i) {
        const RaceSimulation::Standing& standing = result->standings[i];
        SCOPED_TRACE(standing.name);
        EXPECT_EQ(standing.position, static_cast<int>(i) + 1);
        EXPECT_TRUE(standing.finished);
        EXPECT_EQ(standing.laps, 1);
        EXPECT_FALSE(standing.player);
        if (i > 0) {
            EXPECT_GE(standing.time, result->standings[i - 1].time);
        }
    }
    nlohmann::json document = nlohmann::json::parse(RaceSimulation::FormatJson(*result));
    EXPECT_EQ(document["track"], "tutorial");
    EXPECT_EQ(document["standings"].size(), 4u);
    std::string text = RaceSimulation::FormatText(*result);
    EXPECT_NE(text.find("Race on tutorial: 4 ships, 1 laps"), std::string::npos) << text;
}

TEST_F(RaceSimulationTest, ThePlayerPassingTheTutorialMarkerBringsFiveShipsOfTraffic) {
    RaceSimulation::Options options;
    options.track = "tutorial";
    options.cars = 1;
    options.laps = 1;
    options.seed = 3;
    options.maxSeconds = 300.0f;
    std::string error;
    std::optional<RaceSimulation::Result> result = RaceSimulation::Run(options, error);
    ASSERT_TRUE(result) << error;
    // One lap passes the marker once: the player and five ships brought in beside it.
    ASSERT_EQ(result->standings.size(), 6u);
    EXPECT_EQ(result->cars, 6);
    int traffic = 0;
    for (const RaceSimulation::Standing& standing : result->standings) {
        SCOPED_TRACE(standing.name);
        EXPECT_NE(standing.player, standing.traffic);
        traffic += standing.traffic ? 1 : 0;
        EXPECT_TRUE(standing.finished) << "traffic races on from the marker like any AI ship";
        EXPECT_EQ(standing.dooms, 0);
    }
    EXPECT_EQ(traffic, 5);
    nlohmann::json document = nlohmann::json::parse(RaceSimulation::FormatJson(*result));
    EXPECT_EQ(document["standings"][0].count("traffic"), 1u);

    // Behind the results the player's ship laps on under the AI, and brings no more traffic.
    race::RaceController* race = race::RaceController::Instance();
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(race->IsRaceOver());
    const curves::CurvePoint& point = *race->startCurveDefinition()->curvePoints.front();
    EXPECT_EQ(race->SpawnTrafficCar(*race->startCurveDefinition(), point, point.position), nullptr);
}

TEST_F(RaceSimulationTest, ASeededRaceIsReproducible) {
    RaceSimulation::Options options;
    options.track = "tutorial";
    options.cars = 6;
    options.laps = 1;
    options.seed = 42;
    options.aiOnly = true;
    options.maxSeconds = 300.0f;
    std::string error;
    std::optional<RaceSimulation::Result> first = RaceSimulation::Run(options, error);
    ASSERT_TRUE(first) << error;
    world.DestroySceneObjects();
    std::optional<RaceSimulation::Result> second = RaceSimulation::Run(options, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(RaceSimulation::FormatJson(*first), RaceSimulation::FormatJson(*second));
}

TEST_F(RaceSimulationTest, UnknownTracksAndBadOptionsAreOneClearLine) {
    RaceSimulation::Options options;
    options.track = "no_such_track";
    std::string error;
    EXPECT_FALSE(RaceSimulation::Run(options, error));
    EXPECT_NE(error.find("unknown track \"no_such_track\""), std::string::npos) << error;
    struct Row {
        const char* track;
        int cars;
        int laps;
        const char* problem;
    };
    for (Row row : {Row{"", -1, -1, "needs a track"}, Row{"../game_data", -1, -1, "plain name"},
                    Row{"tutorial", 0, -1, "--cars must be at least 1, got 0"},
                    Row{"tutorial", -1, -5, "--laps must be at least 1, got -5"}}) {
        SCOPED_TRACE(row.problem);
        RaceSimulation::Options bad;
        bad.track = row.track;
        bad.cars = row.cars;
        bad.laps = row.laps;
        ASSERT_TRUE(bad.Problem());
        EXPECT_NE(bad.Problem()->find(row.problem), std::string::npos) << *bad.Problem();
    }
}

} // namespace
} // namespace ui
