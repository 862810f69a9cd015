#include <engine/audio/AudioSystem.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/ui/Text.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <race/GhostPlayer.h>
#include <race/GhostStore.h>
#include <race/LapRecords.h>
#include <race/RaceController.h>
#include <race/RaceNodeResults.h>
#include <race/RecordKeeper.h>
#include <ship/CarController.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceUI.h>
#include <ui/hud/TimeTrialRun.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ui {
namespace {

constexpr const char* kTrack = "dockside_sprint";
constexpr std::uint64_t kSeed = 11;

// A fresh data folder (and, when asked, a copy of the assets to change a track in), removed with the test.
class TimeTrialTest : public ::testing::Test {
protected:
    TimeTrialTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "halvane-trial-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            _root = pattern;
        }
        data = _root / "data";
        engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        game::RegisterGame(game::GameOptions{});
        RaceScene::Register();
        race::LapRecords::ResetShared();
    }
    ~TimeTrialTest() override {
        engine::AudioSystem::Shutdown();
        engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    // A whole headless trial of `laps` laps in a world of its own.
    std::optional<TimeTrialRun::Result> Trial(int laps) {
        World fresh;
        TimeTrialRun::Options options;
        options.track = kTrack;
        options.laps = laps;
        options.seed = kSeed;
        options.dataFolder = data;
        std::string error;
        std::optional<TimeTrialRun::Result> result = TimeTrialRun::Run(options, error);
        EXPECT_TRUE(result) << error;
        return result;
    }

    // Points the assets at a copy in which the start straight of the track is ten units longer.
    void LengthenTheTrack() {
        const std::filesystem::path assets = _root / "assets";
        std::filesystem::copy(HALVANE_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
        const std::filesystem::path file = assets / "Tracks" / (std::string(kTrack) + ".json");
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string track = text.str();
        const std::string from = "\"length\": 640";
        ASSERT_NE(track.find(from), std::string::npos);
        track.replace(track.find(from), from.size(), "\"length\": 650");
        std::ofstream(file) << track;
        engine::Resources::SetAssetsRoot(assets);
    }

    struct World {
        World() {
            // Each world is a run of the game of its own, with its own game-wide manager.
            game::GameManager::ResetSingletonState();
            engine::Time::Reset();
            engine::Prefs::Install(nullptr);
            engine::Signals::RemoveAllListeners();
        }
        engine::World world;
        engine::FrameLoop loop{world};
        engine::PhysicsWorld physics{loop};
    };

    std::filesystem::path data;

private:
    std::filesystem::path _root;
};

TEST_F(TimeTrialTest, TheShipRacesAloneWithoutPickupsAndItsBestFlyingLapBecomesRecordAndGhost) {
    World world;
    TimeTrialRun::Options options;
    options.track = kTrack;
    options.laps = 3;
    options.seed = kSeed;
    options.dataFolder = data;
    std::string error;
    std::optional<TimeTrialRun::Result> result = TimeTrialRun::Run(options, error);
    ASSERT_TRUE(result) << error;
    race::RaceController* race = race::RaceController::Instance();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->AllCars.size(), 1u);
    EXPECT_TRUE(engine::GameObject::FindGameObjectsWithTag("pickup").empty());
    EXPECT_FALSE(race->IsRaceOver()) << "a time trial has no last lap";

    ASSERT_EQ(result->laps.size(), 3u);
    EXPECT_FALSE(result->laps[0].flying) << "the lap from the grid does not start at the line";
    EXPECT_FALSE(result->laps[0].newRecord);
    EXPECT_TRUE(result->laps[1].flying);
    EXPECT_TRUE(result->laps[1].newRecord) << "the first flying lap on an empty record";
    EXPECT_FALSE(result->laps[1].record);
    ASSERT_TRUE(result->laps[2].record);
    EXPECT_NEAR(*result->laps[2].record, result->laps[1].time, 0.001f);
    ASSERT_TRUE(result->bestLap);
    EXPECT_EQ(result->ghostAtStart, "none");
    EXPECT_GE(result->ghostsSaved, 1);

    // What was kept survives the run: the record, and a ghost of the best flying lap on this version of the track.
    race::LapRecords records = race::LapRecords::Open(data);
    ASSERT_TRUE(records.BestLap(kTrack, result->ship));
    EXPECT_NEAR(*records.BestLap(kTrack), *result->bestLap, 0.001f);
    race::Ghost ghost;
    ASSERT_EQ(race::GhostStore::Load(data, kTrack, result->fingerprint, ghost), race::GhostStore::LoadResult::Loaded);
    EXPECT_NEAR(ghost.lapTime, *result->bestLap, 0.001f);
    EXPECT_EQ(ghost.ship, result->ship);
    // One pose per fixed step of the lap, within the steps a frame-timed lap can straddle.
    EXPECT_NEAR(static_cast<float>(ghost.poses.size()) * engine::Time::kFixedDeltaTime, ghost.lapTime, 0.05f);
}

// The same seeded trial flown again: the ghost of its flying lap must be where the ship is at every step of that
// lap, and hidden while the ship is on its lap from the grid.
TEST_F(TimeTrialTest, AGhostRetracesItsLapOnItsOwnTrack) {
    ASSERT_TRUE(Trial(2));
    World world;
    engine::Random::Seed(kSeed);
    RaceScene::Settings settings;
    settings.trackName = kTrack;
    settings.raceAsAI = true;
    settings.timeTrial = true;
    race::RaceController& controller = RaceScene::Build(settings);
    controller.MovementTutorial = nullptr;
    controller.WeaponTutorial = nullptr;
    auto* keeper = controller.GetComponent<race::RecordKeeper>();
    keeper->dataFolder = data;
    int comparedFrames = 0;
    float worst = 0.0f;
    for (int frame = 0; frame < 60 * 200 && keeper->laps().size() < 2; ++frame) {
        world.loop.RunFrame(engine::Time::kHeadlessFrameTime);
        const ship::CarController* car = keeper->followed();
        race::GhostPlayer* ghost = keeper->ghostPlayer();
        if (car == nullptr) {
            continue;
        }
        ASSERT_NE(ghost, nullptr) << "the ghost of this track is shown";
        if (car->GetLapCount() == 0) {
            EXPECT_FALSE(ghost->IsShowing()) << "frame " << frame;
            continue;
        }
        if (car->GetLapCount() == 1 && ghost->IsShowing()) {
            const float distance =
                engine::Vector3::Distance(ghost->transform().Position(), car->transform().Position());
            worst = std::max(worst, distance);
            ++comparedFrames;
        }
    }
    EXPECT_EQ(keeper->ghostAtStart(), race::GhostStore::LoadResult::Loaded);
    EXPECT_GT(comparedFrames, 50 * 60) << "the ghost flew the whole lap";
    EXPECT_LT(worst, 0.02f) << "largest distance between ghost and ship";
}

TEST_F(TimeTrialTest, OnAChangedTrackTheGhostIsKeptAsideAndNotShown) {
    std::optional<TimeTrialRun::Result> first = Trial(2);
    ASSERT_TRUE(first);
    LengthenTheTrack();
    engine::LogCapture log;
    std::optional<TimeTrialRun::Result> changed = Trial(2);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->fingerprint, first->fingerprint);
    EXPECT_EQ(changed->ghostAtStart, "other-track");
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "ghost"), 0);
    const std::filesystem::path file = race::GhostStore::FileOf(data, kTrack);
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".other-track-1"));
    // The changed track's own flying lap is its new ghost.
    race::Ghost ghost;
    EXPECT_EQ(race::GhostStore::Load(data, kTrack, changed->fingerprint, ghost), race::GhostStore::LoadResult::Loaded);
}

} // namespace
} // namespace ui

namespace ui {
namespace {

// A normal race keeps records too: the player's flying laps and the race time, told on the results card. Its own
// ghost is not shown unless asked for.
TEST_F(TimeTrialTest, ARaceKeepsItsLapAndRaceRecordsAndSaysSoOnTheResults) {
    World world;
    engine::Random::Seed(kSeed);
    engine::Prefs::SetInt("RaceTutorial", 1);
    RaceScene::Settings settings;
    settings.trackName = kTrack;
    settings.cars = 1;
    settings.laps = 2;
    race::RaceController& controller = RaceScene::Build(settings);
    controller.WeaponTutorial = nullptr;
    auto* keeper = controller.GetComponent<race::RecordKeeper>();
    keeper->dataFolder = data;
    bool autopilot = false;
    for (int frame = 0; frame < 60 * 300 && !controller.IsRaceOver(); ++frame) {
        world.loop.RunFrame(engine::Time::kHeadlessFrameTime);
        if (!autopilot && controller.IsInPlay() && !controller.playerCars.empty()) {
            // Nobody holds the controls: the AI driver flies the player's ship.
            controller.playerCars.front()->SetRaceOver();
            autopilot = true;
        }
    }
    ASSERT_TRUE(controller.IsRaceOver());
    world.loop.RunFrame(engine::Time::kHeadlessFrameTime);
    ASSERT_EQ(keeper->laps().size(), 2u) << "the last lap, which ends the race, counts";
    EXPECT_TRUE(keeper->laps()[1].newRecord);
    EXPECT_EQ(keeper->ghostPlayer(), nullptr) << "no ghost in a race unless asked for";
    EXPECT_EQ(keeper->ghostsSaved(), 1) << "but its best flying lap is the track's ghost";
    ASSERT_NE(controller.raceNodeResults->RecordText, nullptr);
    const std::string& line = controller.raceNodeResults->RecordText->text;
    EXPECT_NE(line.find("New lap record!"), std::string::npos) << line;
    EXPECT_NE(line.find("New race record!"), std::string::npos) << line;
    race::LapRecords records = race::LapRecords::Open(data);
    EXPECT_NEAR(*records.BestRace(kTrack, 2), controller.playerCars.front()->GetTotalRaceTime(), 0.001f);

    // The laps it flies on under the AI after the finish are not the player's.
    for (int frame = 0; frame < 60 * 70; ++frame) {
        world.loop.RunFrame(engine::Time::kHeadlessFrameTime);
    }
    EXPECT_EQ(keeper->laps().size(), 2u);
}

} // namespace
} // namespace ui
