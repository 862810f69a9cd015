/*
 * Runs races without a display and checks their standings, messages and exit codes. The first
 * group of tests calls RaceSimulation::Run(), which gives a result or an error text, or builds the
 * scene and steps the loop itself; the second calls RunProgram() and reads what it wrote to stdout
 * and stderr. Scene objects, the game manager, the exit request and the assets root outlast a
 * single run, so they are cleared or set again between two runs in one test.
 */
#include "RaceSceneFixture.h"

#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <game/GameExit.h>
#include <game/GameManager.h>
#include <game/SaveLoad.h>
#include <race/RaceController.h>
#include <ship/CarController.h>
#include <track/StartGrid.h>
#include <track/StartPlace.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceSimulation.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ui {
namespace {

// Adds nothing to the fixture and only gives the suite its name. The base constructor resets the
// game manager for each test.
class RaceSimulationTest : public testing::RaceSceneFixture {};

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
    // A run that cannot be made comes back as an empty optional with the reason in error, so this
    // has to hold before the result is read.
    ASSERT_TRUE(result) << error;
    ASSERT_EQ(result->standings.size(), 4u);
    for (std::size_t i = 0; i < result->standings.size(); ++i) {
        const RaceSimulation::Standing& standing = result->standings[i];
        SCOPED_TRACE(standing.name);
        // The standings are in finishing order: the entry at index 0 has position 1, and no time
        // is smaller than the one before it. Equal times are allowed.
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
    // One ship and no aiOnly, so the field is the player alone and any further ship in the
    // standings was brought in during the race.
    options.cars = 1;
    options.laps = 1;
    options.seed = 3;
    options.maxSeconds = 300.0f;
    std::string error;
    std::optional<RaceSimulation::Result> result = RaceSimulation::Run(options, error);
    ASSERT_TRUE(result) << error;
    // One lap passes the marker once: the player and five ships brought in beside it.
    ASSERT_EQ(result->standings.size(), 6u);
    // The count takes in the traffic: 1 ship on the grid and 5 added on the way make 6.
    EXPECT_EQ(result->cars, 6);
    int traffic = 0;
    for (const RaceSimulation::Standing& standing : result->standings) {
        SCOPED_TRACE(standing.name);
        // Exactly one of the two flags is set for each ship. Neither set would be an ordinary AI
        // ship, which this field does not have, and both set would be a player counted as traffic.
        EXPECT_NE(standing.player, standing.traffic);
        traffic += standing.traffic ? 1 : 0;
        EXPECT_TRUE(standing.finished) << "traffic races on from the marker like any AI ship";
        EXPECT_EQ(standing.dooms, 0);
    }
    EXPECT_EQ(traffic, 5);
    nlohmann::json document = nlohmann::json::parse(RaceSimulation::FormatJson(*result));
    // count() on a JSON object gives 1 when the key is there, whatever its value, so this checks
    // that the field is written and not what it says.
    EXPECT_EQ(document["standings"][0].count("traffic"), 1u);

    // Behind the results the player's ship laps on under the AI, and brings no more traffic.
    race::RaceController* race = race::RaceController::Instance();
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(race->IsRaceOver());
    const curves::CurvePoint& point = *race->startCurveDefinition()->curvePoints.front();
    // Run() has returned but its race still stands, so the controller can be asked directly. With
    // the race over, a spawn at a valid point of the start piece has to give null.
    EXPECT_EQ(race->SpawnTrafficCar(*race->startCurveDefinition(), point, point.position), nullptr);
}

TEST_F(RaceSimulationTest, ASeededRaceIsReproducible) {
    // Run after another race in the same process: that one ends part way through a fixed step, and
    // unless the second starts its steps afresh they fall on other frames and finishes move by a frame.
    for (unsigned seed : {1u, 42u}) {
        SCOPED_TRACE(seed);
        RaceSimulation::Options options;
        options.track = "tutorial";
        options.cars = 6;
        options.laps = 1;
        options.seed = seed;
        options.aiOnly = true;
        options.maxSeconds = 300.0f;
        std::string error;
        std::optional<RaceSimulation::Result> first = RaceSimulation::Run(options, error);
        ASSERT_TRUE(first) << error;
        // Takes away the first race's objects so that the second starts in an empty scene. The
        // loop and the process stay the same, which is the condition this test is about.
        world.DestroySceneObjects();
        std::optional<RaceSimulation::Result> second = RaceSimulation::Run(options, error);
        ASSERT_TRUE(second) << error;
        // Comparing the formatted text covers every value the JSON reports in one go, the order of
        // the ships included.
        EXPECT_EQ(RaceSimulation::FormatJson(*first), RaceSimulation::FormatJson(*second));
        world.DestroySceneObjects();
    }
}

TEST_F(RaceSimulationTest, UnknownTracksAndBadOptionsAreOneClearLine) {
    RaceSimulation::Options options;
    // A well-formed name with no track behind it is found out by Run(), whereas the rows below are
    // turned down by Problem() from the options alone, with no race built.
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
    // The last row shows that -1 ships is let through, since the message there is about the laps;
    // 0 ships in the row before it is refused.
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

TEST_F(RaceSimulationTest, AStartPlaceLinesTheFieldUpBehindTheFirstShipOnThatPiece) {
    RaceScene::Settings settings;
    settings.trackName = "tutorial";
    settings.cars = 7;
    // The place is 300 along the piece named by its path from the track's root. The player's ship
    // belongs there, with the rest of the field behind it.
    settings.startAt = track::StartPlace{"/tutorial/Track/Back", 300.0f};
    race::RaceController& controller = RaceScene::Build(settings);
    // Without the two lesson cards nothing can come up and stop the race while it is being set up.
    // They have to be taken away before the first frame runs.
    controller.MovementTutorial = nullptr;
    controller.WeaponTutorial = nullptr;
    // Stops after 60 frames even if the race is never set up, and the assertion below then fails
    // instead of the test hanging.
    for (int frame = 0; frame < 60 && !controller.IsInit(); ++frame) {
        loop.RunFrame(engine::Time::kHeadlessFrameTime);
    }
    ASSERT_TRUE(controller.IsInit());
    // An empty text means that the start place was found and used.
    ASSERT_EQ(controller.startAtProblem(), "");
    ASSERT_EQ(controller.AllCars.size(), 7u);
    ASSERT_FALSE(controller.playerCars.empty());
    ASSERT_NE(controller.playerCars.front(), nullptr);

    engine::GameObject* trackObject = engine::GameObject::FindWithTag("racetrack");
    ASSERT_NE(trackObject, nullptr);
    std::string error;
    // Finds the same piece and point again from the settings, so the ships are measured against
    // the track itself and not against what the controller says. The search starts at the root
    // object because the path begins with the root's name.
    curves::CurveDefinition* back =
        settings.startAt->FindPiece(trackObject->transform().Root().gameObject(), "tutorial", error);
    ASSERT_NE(back, nullptr) << error;
    const curves::CurvePointPtr place = track::StartGrid::PointAtDistance(*back, 300.0f);
    const engine::Vector3 player = controller.playerCars.front()->transform().Position();
    EXPECT_LT((player - place->position).Magnitude(), 3.0f) << "the player's ship is not at the place";
    for (const ship::CarController* car : controller.AllCars) {
        if (car != controller.playerCars.front()) {
            // Every AI ship at least a row behind, and on the track's width.
            const engine::Vector3 offset = car->transform().Position() - place->position;
            // The part of the offset along the track's direction is negative behind the place: a
            // ship 20 back gives -20 and passes, one 10 back gives -10 and fails.
            EXPECT_LT(engine::Vector3::Dot(offset, place->tangent), -15.0f);
            // The part along the left vector is the distance to the side. It may point either way,
            // so its size is compared with the two half widths added together.
            EXPECT_LT(std::abs(engine::Vector3::Dot(offset, place->left)), place->leftWidth + place->rightWidth);
        }
    }
}

TEST_F(RaceSimulationTest, AFieldStartedPartWayRoundFinishesItsLap) {
    RaceSimulation::Options options;
    options.track = "tutorial";
    options.cars = 3;
    options.laps = 1;
    options.seed = 5;
    options.aiOnly = true;
    options.maxSeconds = 300.0f;
    // The command line form of a start place: the piece's path, a colon and the distance along it.
    options.startAt = "/tutorial/Track/South:40";
    std::string error;
    std::optional<RaceSimulation::Result> result = RaceSimulation::Run(options, error);
    ASSERT_TRUE(result) << error;
    ASSERT_EQ(result->standings.size(), 3u);
    for (const RaceSimulation::Standing& standing : result->standings) {
        EXPECT_TRUE(standing.finished) << standing.name;
    }

    // Fewer ships fit behind a place near the start of its piece than were asked for: said, and raced.
    options.startAt = "/tutorial/Track/South:30";
    options.cars = 12;
    // The ships of the first race have to go before the second is built in the same world.
    world.DestroySceneObjects();
    result = RaceSimulation::Run(options, error);
    ASSERT_TRUE(result) << error;
    // A short grid is not an error: the run still gives a result, with gridCars below the 12 asked
    // for and a line about it in the text report.
    EXPECT_LT(result->gridCars, 12);
    const std::string text = RaceSimulation::FormatText(*result);
    EXPECT_NE(text.find("the piece of tutorial behind /tutorial/Track/South:30 holds"), std::string::npos) << text;
}

TEST_F(RaceSimulationTest, AStartPlaceTheTrackDoesNotHaveIsABadOption) {
    struct Row {
        const char* place;
        const char* problem;
    };
    // The first four rows fail on the form of the text: no distance, a negative one, a unit after
    // the number, no leading slash. The next three are well formed but name nothing in the track
    // that can be started on, and the last asks for 5000 on a piece that is 875.5 long.
    for (Row row :
         {Row{"/tutorial/Track/Back", "is not PIECE:DISTANCE"}, Row{"/tutorial/Track/Back:-4", "a number from 0 up"},
          Row{"/tutorial/Track/Back:12m", "a number from 0 up"}, Row{"Track/Back:12", "its path from the track's root"},
          Row{"/tutorial/Track/Nowhere:12", "the track tutorial has no object /tutorial/Track/Nowhere"},
          Row{"/elsewhere/Track/Back:12", "has no object /elsewhere/Track/Back"},
          Row{"/tutorial/Pickups:12", "/tutorial/Pickups is not a piece"},
          Row{"/tutorial/Track/Back:5000", "/tutorial/Track/Back is 875.5 long"}}) {
        SCOPED_TRACE(row.place);
        RaceSimulation::Options options;
        options.track = "tutorial";
        options.cars = 2;
        options.laps = 1;
        options.startAt = row.place;
        std::string error;
        int code = 0;
        // Made anew for each row, so the count of errors covers this run alone.
        engine::LogCapture log;
        EXPECT_FALSE(RaceSimulation::Run(options, error, &code));
        EXPECT_EQ(code, RaceSimulation::kExitBadOption);
        EXPECT_NE(error.find(row.problem), std::string::npos) << error;
        EXPECT_FALSE(game::GameExit::RequestedCode()) << "the headless run reports it with its own exit code";
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 0) << "said once, by the run, not also by the race";
        // Clears whatever the refused run may have built, so that the next row starts from an
        // empty world.
        world.DestroySceneObjects();
    }
}

// The whole program of --headless --race, as the command line runs it: its exit code, its standings and its
// lines on stderr.
class RaceProgramTest : public ::testing::Test {
protected:
    // There is no loop or world in this fixture, unlike the one above: RunProgram is handed the
    // options and has to set up the rest itself.
    RaceProgramTest() { engine::Prefs::Install(nullptr); }
    ~RaceProgramTest() override {
        // The engine is pointed away from the folder before the folder is deleted. A test that did
        // not call UseAssets() leaves the path empty, and remove_all then finds nothing to delete.
        engine::Resources::SetAssetsRoot({});
        std::filesystem::remove_all(_assets);
    }

    struct Outcome {
        int code = 0;
        std::string standings;
        std::string errors;
    };
    static Outcome RunProgram(const RaceSimulation::Options& options) {
        // Each run is a new start of the program, with its own game-wide manager.
        game::GameManager::ResetSingletonState();
        // An exit code asked for in one run would otherwise still be there in the next.
        game::GameExit::Reset();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        Outcome outcome;
        outcome.code = RaceSimulation::RunProgram(options, true);
        // Fetching the text also ends the capture. Both streams have to be fetched before the next
        // run, as googletest allows one capture of a stream at a time.
        outcome.standings = ::testing::internal::GetCapturedStdout();
        outcome.errors = ::testing::internal::GetCapturedStderr();
        return outcome;
    }
    // An assets folder of its own holding `gameData` and the named tracks (shipped or hostile).
    void UseAssets(const std::string& gameData, const std::vector<std::filesystem::path>& tracks) {
        _assets = std::filesystem::path(::testing::TempDir()) / "race-program-assets";
        // Emptied first, since a test may call this twice: tracks of the earlier call must not be
        // found, and copy_file throws when the target file already exists.
        std::filesystem::remove_all(_assets);
        std::filesystem::create_directories(_assets / "Tracks");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the engine is pointed at the folder.
        std::ofstream(_assets / "game_data.json") << gameData;
        for (const std::filesystem::path& track : tracks) {
            // The file name is kept, so a track is asked for by its name without the extension:
            // dead_end.json becomes the track dead_end.
            std::filesystem::copy_file(track, _assets / "Tracks" / track.filename());
        }
        engine::Resources::SetAssetsRoot(_assets);
    }
    // Gives the file's text as it stands, so that UseAssets() can write the same game data next to
    // tracks of the test's choosing.
    static std::string ShippedGameData() {
        std::ifstream file(std::filesystem::path(HALVANE_ASSETS_DIR) / "game_data.json");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static std::filesystem::path ShippedTrack(const std::string& id) {
        return std::filesystem::path(HALVANE_ASSETS_DIR) / "Tracks" / (id + ".json");
    }

private:
    std::filesystem::path _assets;
};

// Without readable game data the ships stood still for 1800 s and the run exited 0; a track that the
// validator rejects raced every ship into the time limit. Both are refused at once with the reason.
TEST_F(RaceProgramTest, NothingThatCanRaceIsRefusedWithExitCodeOne) {
    RaceSimulation::Options options;
    options.track = "tutorial";
    options.cars = 2;
    options.laps = 1;
    options.seed = 3;

    // The JSON breaks off in the middle of a list while the track is the shipped one, so the
    // refusal can come only from the game data.
    UseAssets(R"({"cups": [)", {ShippedTrack("tutorial")});
    Outcome noData = RunProgram(options);
    EXPECT_EQ(noData.code, RaceSimulation::kExitCannotRace);
    EXPECT_EQ(noData.standings, "");
    EXPECT_NE(noData.errors.find("halvane: cannot race without the game data: game_data.json: (document): not valid "
                                 "JSON at byte"),
              std::string::npos)
        << noData.errors;

    const std::filesystem::path hostile = std::filesystem::path(HALVANE_HOSTILE_DIR) / "tracks";
    // The other way round: the game data is the shipped one and the tracks are at fault. Both lie
    // in the folder together, and options.track picks the one to run.
    UseAssets(ShippedGameData(), {hostile / "dead_end.json", hostile / "short_start.json"});
    options.track = "dead_end";
    Outcome rejected = RunProgram(options);
    EXPECT_EQ(rejected.code, RaceSimulation::kExitCannotRace);
    // A refused race prints nothing on stdout, so a program reading the standings gets no
    // half-made document.
    EXPECT_EQ(rejected.standings, "");
    EXPECT_NE(rejected.errors.find("halvane: the track Tracks/dead_end.json is rejected by the track validator:\n"
                                   "  /hostile/Track/A: a dead end"),
              std::string::npos)
        << rejected.errors;

    // The grid's first row lies beyond the end of this start piece: it printed "standings: []" and exit 0.
    options.track = "short_start";
    Outcome noGrid = RunProgram(options);
    EXPECT_EQ(noGrid.code, RaceSimulation::kExitCannotRace);
    EXPECT_EQ(noGrid.standings, "");
    EXPECT_NE(noGrid.errors.find("halvane: the start piece of short_start holds no ship"), std::string::npos)
        << noGrid.errors;
}

// A race called at its time limit, on a grid that holds fewer ships than asked for: both are said in the
// standings and on stderr, and the exit code tells the time limit apart from a finished race.
TEST_F(RaceProgramTest, TimeLimitAndShortGridAreReportedNotHidden) {
    engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
    RaceSimulation::Options options;
    options.track = "harbour_loop";
    options.cars = 150;
    options.laps = 1;
    options.seed = 5;
    options.aiOnly = true;
    // Three seconds are too short for a lap, so the whole field is still under way when the race
    // is called.
    options.maxSeconds = 3.0f;
    Outcome called = RunProgram(options);
    EXPECT_EQ(called.code, RaceSimulation::kExitTimeLimit);
    // Parsing the captured stdout as it is also shows that it holds the JSON alone: a message
    // mixed into it would make parse() throw.
    nlohmann::json standings = nlohmann::json::parse(called.standings);
    EXPECT_EQ(standings["cars"], 104);
    EXPECT_EQ(standings["requestedCars"], 150);
    // Of the 150 ships asked for 104 have a place, so gridFull is false, and unfinished counts the
    // 104 that raced and not the 150.
    EXPECT_EQ(standings["gridFull"], false);
    EXPECT_EQ(standings["timedOut"], true);
    EXPECT_EQ(standings["unfinished"], 104);
    EXPECT_NE(called.errors.find("halvane: the start piece of harbour_loop holds 104 ships: 150 were asked for"),
              std::string::npos)
        << called.errors;
    EXPECT_NE(called.errors.find("halvane: the race on harbour_loop was called at its time limit (3 s) with 104 of "
                                 "104 ships unfinished"),
              std::string::npos)
        << called.errors;

    // The same options with a field that fits the grid and time enough for the lap. Both flags
    // have to turn round and the exit code change, which shows that they follow the race and are
    // not fixed values.
    options.track = "tutorial";
    options.cars = 2;
    options.maxSeconds = 300.0f;
    Outcome finished = RunProgram(options);
    EXPECT_EQ(finished.code, RaceSimulation::kExitRaced);
    standings = nlohmann::json::parse(finished.standings);
    EXPECT_EQ(standings["gridFull"], true);
    EXPECT_EQ(standings["timedOut"], false);
    EXPECT_EQ(standings["unfinished"], 0);
}

} // namespace
} // namespace ui
