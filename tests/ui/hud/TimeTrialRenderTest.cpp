#include "HudFixture.h"
#include "support/OffscreenGl.h"

#include <engine/audio/AudioSystem.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/Renderer.h>
#include <engine/resources/Resources.h>
#include <engine/time/Routine.h>
#include <engine/ui/Text.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <game/SaveLoad.h>
#include <race/GhostPlayer.h>
#include <race/LapRecords.h>
#include <race/RaceController.h>
#include <race/RaceNodeResults.h>
#include <race/RecordKeeper.h>
#include <ship/CarController.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceUI.h>
#include <ui/hud/TimeTrialRun.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace ui {
namespace {

using halvane::test_support::OffscreenGl;

// A time trial drawn offscreen a moment into the player's second flying lap: the player's ship with the track's
// ghost beside it, and on the HUD the last laps with their gaps to the record. The picture is kept in the test
// folder (or HALVANE_SCREENSHOT_DIR).
class TimeTrialRenderTest : public testing::HudFixture {
protected:
    static void SetUpTestSuite() { renderer = OffscreenGl::Renderer(); }
    void SetUp() override {
        if (renderer == nullptr) {
            GTEST_SKIP() << OffscreenGl::Unavailable();
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "halvane-trial-picture-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data = pattern;
        // Each test is a run of its own: the game manager of an earlier test's world is gone with it.
        game::GameManager::ResetSingletonState();
        engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        game::RegisterGame(game::GameOptions{});
        RaceScene::Register();
        race::LapRecords::ResetShared();
        game::SaveLoad::GetUser() = game::User::NewProfile();
        engine::Screen::SetSize(kWidth, kHeight);
        engine::Input::SetScreenSize(kWidth, kHeight);
    }
    void TearDown() override {
        game::SaveLoad::GetUser() = game::User();
        engine::AudioSystem::Shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }

    // Draws `seconds` of frames of the race and its HUD into a picture kept as `fileName`, and says where it is.
    void KeepPicture(float seconds, const std::string& fileName, const char* what) {
        engine::RenderTexture target(kWidth, kHeight);
        engine::FrameLoop::SystemId drawing = loop.AddSystem(engine::FrameLoop::Phase::Render, [&] {
            ui.Draw(renderer->overlay());
            renderer->Render(&target);
        });
        Seconds(seconds);
        loop.RemoveSystem(drawing);
        engine::Texture picture = renderer->ReadPixels(target);
        std::string path = OffscreenGl::PicturePath(fileName);
        picture.SavePng(path);
        std::printf("%s picture: %s\n", what, path.c_str());
    }

    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static inline engine::Renderer* renderer = nullptr;
    std::filesystem::path data;
};

TEST_F(TimeTrialRenderTest, TheGhostFliesBesideThePlayerAndTheLapsShowTheirGaps) {
    // A ghost and a record to race: an AI ship's trial on the track, in a world of its own. The player then flies
    // the same ship, so that the ghost stays near.
    std::string ghostShip;
    {
        engine::World trialWorld;
        engine::FrameLoop trialLoop{trialWorld};
        engine::PhysicsWorld trialPhysics{trialLoop};
        TimeTrialRun::Options options;
        options.track = "dockside_sprint";
        options.laps = 2;
        options.seed = 11;
        options.dataFolder = data;
        std::string error;
        std::optional<TimeTrialRun::Result> trial = TimeTrialRun::Run(options, error);
        ASSERT_TRUE(trial) << error;
        ghostShip = trial->ship;
    }
    // The trial's world took its game-wide manager with it: the race below is a run of its own.
    game::GameManager::ResetSingletonState();
    game::SaveLoad::GetUser().SelectedShipId = ghostShip;
    engine::Prefs::SetInt("RaceTutorial", 1);
    engine::PhysicsWorld physics{loop};
    RaceScene::Settings settings;
    settings.trackName = "dockside_sprint";
    settings.timeTrial = true;
    race::RaceController& controller = RaceScene::Build(settings);
    controller.WeaponTutorial = nullptr;
    auto* keeper = controller.GetComponent<race::RecordKeeper>();
    keeper->dataFolder = data;
    Seconds(4.0f);
    ASSERT_TRUE(controller.IsInPlay());
    ASSERT_EQ(controller.playerCars.size(), 1u);
    ship::CarController* player = controller.playerCars.front();
    // Nobody holds the controls: the AI driver flies the player's ship, as after a finish.
    player->SetRaceOver();
    for (int frame = 0; frame < 60 * 200 && player->GetLapCount() < 2; ++frame) {
        Frames(1);
    }
    ASSERT_EQ(player->GetLapCount(), 2);
    race::GhostPlayer* ghost = keeper->ghostPlayer();
    ASSERT_NE(ghost, nullptr);
    // Half a second into the lap, past the boost pad at the line, with the faster ghost a few lengths ahead.
    Seconds(0.5f);
    EXPECT_TRUE(ghost->IsShowing());
    EXPECT_EQ(controller.AllCars.size(), 1u);
    auto* hud = dynamic_cast<RaceUI*>(controller.raceUI);
    ASSERT_NE(hud, nullptr);
    ASSERT_FALSE(hud->prevLapGaps().empty());
    EXPECT_NE(hud->prevLapGaps().front(), "") << "the flying lap shows its gap to the record";

    KeepPicture(1.0f / 60.0f, "time_trial_ghost.png", "time trial");
}

// A race whose flying lap and race time beat the records: the results card says so under the placing.
TEST_F(TimeTrialRenderTest, TheResultsCardTellsTheRecordsOfTheRace) {
    engine::Prefs::SetInt("RaceTutorial", 1);
    engine::PhysicsWorld physics{loop};
    RaceScene::Settings settings;
    settings.trackName = "dockside_sprint";
    settings.cars = 1;
    settings.laps = 2;
    race::RaceController& controller = RaceScene::Build(settings);
    controller.WeaponTutorial = nullptr;
    controller.GetComponent<race::RecordKeeper>()->dataFolder = data;
    Seconds(4.0f);
    ASSERT_TRUE(controller.IsInPlay());
    controller.playerCars.front()->SetRaceOver();
    for (int frame = 0; frame < 60 * 300 && !controller.IsRaceOver(); ++frame) {
        Frames(1);
    }
    ASSERT_TRUE(controller.IsRaceOver());
    Frames(1);
    race::RaceNodeResults* results = controller.raceNodeResults;
    ASSERT_NE(results->RecordText, nullptr);
    EXPECT_NE(results->RecordText->text.find("New lap record!"), std::string::npos) << results->RecordText->text;
    results->gameObject().SetActive(true);
    engine::StartRoutine(*results, results->Init(1, 0, 5, 408));
    KeepPicture(1.6f, "race_results_records.png", "results");
}

} // namespace
} // namespace ui
