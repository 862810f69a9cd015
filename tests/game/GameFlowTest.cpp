/*
 * Runs the game headless from its boot scene and checks where it ends up. A test first prepares
 * the preferences, then constructs a Launch, then advances it with RunFrames and looks at the
 * active scene, the GameManager, the log and the captured analytics. Preferences, input, signals
 * and game data are process-wide, so the fixture and the Launch constructor reset them between
 * runs. The preferences decide the route: a stored tutorial flag leads to race select, and empty
 * preferences lead to the tutorial race.
 */
#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/log/Log.h>
#include <engine/prefs/MemoryPrefsStore.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameExit.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <game/LoadingScreen.h>
#include <game/LoadingSignal.h>
#include <game/PrefKeys.h>
#include <game/ProductAnalyticsClient.h>
#include <game/SaveFailureNotice.h>
#include <game/SaveLoad.h>
#include <game/StartScreen.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace game {
namespace {

// One launch of the game: a fresh world and frame loop on the preferences the test leaves in place.
class Launch {
public:
    explicit Launch(bool insideEditor = false) : _loop(_world) {
        // The resets come before RegisterGame because a test may launch several times in one
        // process; listeners or a manager left by an earlier launch would otherwise leak into this
        // one.
        engine::Time::Reset();
        engine::Signals::RemoveAllListeners();
        GameManager::ResetSingletonState();
        GameExit::Reset();
        ProductAnalyticsClient::SharedInstance().Reset();
        // The launch starts without game data and has to read it from the assets folder, which the
        // test with missing and broken files depends on.
        GameData::Install(nullptr);
        RegisterGame(GameOptions{{}, insideEditor});
        engine::SceneManager::LoadScene(GameSetup::kBootScene);
    }
    void RunFrames(int frames) { _loop.RunHeadlessFrames(frames); }

private:
    // Declared before the loop that is built on it: members are initialised in this order and
    // destroyed in reverse, so the world outlives the loop.
    engine::World _world;
    engine::FrameLoop _loop;
};

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::Install(nullptr);
        engine::Input::Reset();
    }
    void TearDown() override {
        // Undoes the folder set by the broken-data test; a later launch would otherwise look for
        // its data in a deleted folder.
        engine::Resources::SetAssetsRoot({});
        GameData::Install(nullptr);
        GameExit::Reset();
    }
};

// Preferences on a disk that is full until the test makes room.
class FullDiskStore final : public engine::PrefsStore {
public:
    // Only Write looks at this flag. Reads and deletes reach the disk even while it is set.
    bool full = true;
    // Public so that a test can seed and inspect the stored values without passing through the
    // full-disk check.
    engine::MemoryPrefsStore disk;

    void DeleteKey(std::string_view key) override { disk.DeleteKey(key); }
    void DeleteAll() override { disk.DeleteAll(); }
    std::optional<engine::PrefValue> Read(std::string_view key) const override { return disk.Read(key); }
    bool Write(std::string_view key, const engine::PrefValue& value) override {
        if (full) {
            // The test counts these lines by their text to learn how many writes were tried, so
            // the wording has to stay in step with it.
            engine::Log::Error("Preferences: could not save \"{0}\": database or disk is full", key);
            return false;
        }
        return disk.Write(key, value);
    }
};

// Expects every tutorial funnel event to carry a "Step" that holds a string; std::get throws if it
// holds another type.
int CountTutorialStarted(const AnalyticsCapture& capture) {
    int count = 0;
    for (const AnalyticsEvent& event : capture.Named("TUTORIAL_FUNNEL")) {
        count += std::get<std::string>(*event.Find("Step")) == "Tutorial Started" ? 1 : 0;
    }
    return count;
}

TEST_F(GameFlowTest, ProgressThatCouldNotBeSavedIsShownToThePlayerAndSavedOnceThereIsRoom) {
    auto owned = std::make_unique<FullDiskStore>();
    // Taken before the move, which leaves `owned` empty. The store itself stays at the same
    // address, so the test can still flip `full` and read `disk` through this reference.
    FullDiskStore& store = *owned;
    // Written straight to the disk, since the store would refuse it while full. With the tutorial
    // marked as done, no tutorial race starts.
    store.disk.SetInt(PrefKeys::RaceTutorial, 1);
    engine::Prefs::Install(std::move(owned));
    Launch launch;
    launch.RunFrames(3);
    engine::GameObject* noticeObject = engine::GameObject::Find("SaveFailureNotice");
    ASSERT_NE(noticeObject, nullptr);
    const SaveFailureNotice* notice = noticeObject->GetComponent<SaveFailureNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->IsShowing());

    // Starts after the launch, so the counts below cover nothing logged during start-up.
    engine::LogCapture log;
    SaveLoad::GetUser().Wallet.credits = 4100;
    // Setting the credits is a plain field write; selecting the ship is what triggers the save,
    // and that save carries both changes.
    SaveLoad::GetUser().SetSelectedShip("ship_02");
    EXPECT_TRUE(SaveLoad::SavePending());
    launch.RunFrames(2);
    EXPECT_TRUE(notice->IsShowing()) << "the player sees it, not only the log";
    // Trying again and again, paused or not, until a save goes through.
    engine::Time::SetTimeScale(0.0f);
    // Three retry periods at 60 frames a second, plus five frames of slack. The time scale is 0
    // here, so a retry timer driven by scaled time would never fire.
    launch.RunFrames(static_cast<int>(SaveFailureNotice::kRetrySeconds * 60.0f) * 3 + 5);
    EXPECT_TRUE(notice->IsShowing());
    // The first failed save and three retries give at least 4 store errors, while the message
    // about the lost progress is logged once and not per attempt.
    EXPECT_GE(log.Count(engine::Log::Level::Error, "database or disk is full"), 4);
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "progress could not be saved"), 1);
    EXPECT_FALSE(store.disk.HasKey(PrefKeys::Data));

    store.full = false;
    // The test does not ask for a save again; one more retry period has to be enough for the
    // notice to store the progress and hide itself.
    launch.RunFrames(static_cast<int>(SaveFailureNotice::kRetrySeconds * 60.0f) + 5);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_FALSE(SaveLoad::SavePending());
    EXPECT_FALSE(notice->IsShowing());
    // Read from the disk and not from SaveLoad, so that values held only in memory cannot satisfy
    // the checks.
    const std::string saved = store.disk.GetString(PrefKeys::Data);
    EXPECT_NE(saved.find(R"("credits":4100)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("SelectedShipId":"ship_02")"), std::string::npos) << saved;
    engine::Prefs::Install(nullptr);
}

TEST_F(GameFlowTest, FirstLaunchRunsTheTutorialRaceOnce) {
    // Created before the launch so that events from its very start are counted too.
    AnalyticsCapture capture;
    Launch launch;
    launch.RunFrames(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceScene_Working");
    EXPECT_EQ(CountTutorialStarted(capture), 1);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->RaceNode().has_value());
    EXPECT_EQ(manager->RaceNode()->trackId, "tutorial");
    EXPECT_FALSE(manager->MapArea().has_value()) << "the tutorial is the only race without an area";
    auto started = capture.Named("RACE_STARTED");
    // Stops the test unless there is exactly one event, because the next line indexes the first.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(std::get<std::string>(*started[0].Find("TrackId")), "tutorial");
}

TEST_F(GameFlowTest, LaterLaunchesAndTheEditorGoStraightToRaceSelect) {
    struct Case {
        const char* name;
        bool tutorialDone;
        bool insideEditor;
    };
    // Each case meets one of the two conditions, so either alone has to be enough to skip the
    // tutorial.
    for (Case c : {Case{"tutorial done", true, false}, Case{"inside the editor", false, true}}) {
        SCOPED_TRACE(c.name);
        // Clears the flag stored by the first case; with it still set, the editor case would pass
        // without testing the editor.
        engine::Prefs::Install(nullptr);
        if (c.tutorialDone) {
            engine::Prefs::SetInt(PrefKeys::RaceTutorial, 1);
        }
        AnalyticsCapture capture;
        engine::LogCapture log;
        Launch launch(c.insideEditor);
        launch.RunFrames(3);
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceSelect");
        EXPECT_TRUE(log.Contains("Scene: RaceSelect"));
        EXPECT_EQ(CountTutorialStarted(capture), 0);
        EXPECT_TRUE(capture.Named("RACE_STARTED").empty());
    }
}

TEST_F(GameFlowTest, GameManagerIsCreatedOnceAndSurvivesSceneLoads) {
    engine::Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    Launch launch;
    launch.RunFrames(2);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject().name, "__GameManager (Singleton)");
    EXPECT_EQ(GameManager::SleepTimeout(), -1);
    EXPECT_TRUE(manager->HasGameData());
    EXPECT_EQ(manager->GameData().tutorialRace.trackId, "tutorial");
    // Several trips to a race and back would bring out a second manager created by a scene load,
    // or the first one being destroyed by it.
    for (int round = 0; round < 3; ++round) {
        manager->LoadRaceNode(manager->GameData().mapAreas[0].raceNodes[0], &manager->GameData().mapAreas[0]);
        launch.RunFrames(2);
        manager->LoadLevelSelect();
        launch.RunFrames(2);
    }
    EXPECT_EQ(GameManager::Instance(), manager);
    EXPECT_EQ(engine::FindObjectsOfType<GameManager>().size(), 1u);
    // Returning to race select keeps the last chosen area.
    EXPECT_EQ(manager->MapArea()->id, manager->GameData().mapAreas[0].id);
}

TEST_F(GameFlowTest, CupFlowReturnsToRaceSelectAfterItsLastRace) {
    engine::Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    Launch launch;
    launch.RunFrames(2);
    GameManager* manager = GameManager::Instance();
    std::optional<CupDefinition> cup = CupDefinitionUtils::GenerateCup(0);
    ASSERT_TRUE(cup.has_value());
    manager->StartCup(*cup);
    launch.RunFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceScene_Working");
    // StartCup begins at progress 0 and three steps lead to 1, 2 and 3, so the cup has four races.
    // The fourth step finds no further race: it loads race select and leaves the progress at 3.
    for (int race = 1; race <= 3; ++race) {
        manager->LoadNextLevel();
        launch.RunFrames(1);
        EXPECT_EQ(manager->RaceDefinition()->CupProgress, race);
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceScene_Working");
    }
    manager->LoadNextLevel();
    launch.RunFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceSelect");
    EXPECT_EQ(manager->RaceDefinition()->CupProgress, 3);
}

TEST_F(GameFlowTest, LookupsAndStepsWithoutTheirDataAreErrorLines) {
    engine::Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    Launch launch;
    launch.RunFrames(2);
    GameManager* manager = GameManager::Instance();
    engine::LogCapture log;
    EXPECT_EQ(manager->GetCarDataFromId("ship_99"), nullptr);
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "CAR NOT FOUND: ship_99"), 1);
    EXPECT_NE(manager->GetCarDataFromId("ship_10"), nullptr);
    manager->LoadNextLevel();
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "CUP NOT FOUND: no cup is running"), 1);
    // Gives a scene load requested by mistake a frame to take effect before the scene is checked.
    launch.RunFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceSelect");
}

TEST_F(GameFlowTest, MissingOrBrokenGameDataStopsTheGameWithExitCode1) {
    // The process id keeps test processes that run at the same time out of each other's folders; a
    // leftover folder with the same id is removed first.
    auto folder = std::filesystem::temp_directory_path() / ("halvane-gamedata-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        const char* text; // null: no file
        const char* error;
    };
    // Three separate stages fail here: finding the file, parsing it, and reading a field of the
    // wrong type from valid JSON.
    for (Case c : {Case{"missing", nullptr, "game_data.json: (document): not found in the assets folder"},
                   Case{"broken", R"({"cups": [})", "game_data.json: (document): not valid JSON at byte"},
                   Case{"mistyped", R"({"cups": 3})", "game_data.json: /cups: expected an array, got 3"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "game_data.json");
        if (c.text != nullptr) {
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before the launch reads it.
            std::ofstream(folder / "game_data.json") << c.text;
        }
        engine::Resources::SetAssetsRoot(folder);
        engine::LogCapture log;
        AnalyticsCapture capture;
        Launch launch;
        launch.RunFrames(3);
        EXPECT_EQ(log.Count(engine::Log::Level::Error, c.error), 1);
        // Counts errors of any text. Together with the line above it proves that the expected
        // error is the sole one.
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 1) << "one error line";

        // The exit code is recorded and the process goes on, which is what lets the test examine
        // the state afterwards.
        EXPECT_EQ(GameExit::RequestedCode(), std::optional<int>(1));
        EXPECT_TRUE(capture.Events().empty()) << "no tutorial or race event for a game that cannot run";
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), GameSetup::kBootScene) << "no scene runs on empty data";
    }
    std::filesystem::remove_all(folder);
}

TEST_F(GameFlowTest, LoadingOverlayShowsUntilTheNextSceneIsReadyAndItsSpinnerMoves) {
    Launch launch;
    // Preferences are empty, so this launch heads for the tutorial race: the overlay exists after
    // one frame and is hidden after the second.
    launch.RunFrames(1);
    LoadingScreen* overlay = engine::FindObjectOfType<LoadingScreen>();
    ASSERT_NE(overlay, nullptr);
    launch.RunFrames(1);
    EXPECT_FALSE(overlay->IsShowing()) << "the race scene said it is ready";
    engine::Signals::Get<LoadingSignal>().Dispatch(true);
    EXPECT_TRUE(overlay->IsShowing());
    ASSERT_TRUE(overlay->FadeTween().IsActive());
    ASSERT_TRUE(overlay->TurnTween().IsActive());
    EXPECT_FLOAT_EQ(overlay->FadeTween().Duration(false), 0.3f);
    EXPECT_FLOAT_EQ(overlay->TurnTween().Duration(false), 2.0f);

    float alphaBefore = overlay->spinner->color.a;
    engine::Quaternion turnBefore = overlay->spinner->transform().LocalRotation();
    // Nine frames are 0.15 s, half of one 0.3 s fade, so the alpha is caught while it is still
    // falling.
    launch.RunFrames(9);
    EXPECT_LT(overlay->spinner->color.a, alphaBefore);
    // The fade goes no lower than 0.6; the small margin allows for floating-point rounding.
    EXPECT_GE(overlay->spinner->color.a, 0.6f - 1e-4f);
    EXPECT_FALSE(overlay->spinner->transform().LocalRotation() == turnBefore);

    engine::Signals::Get<LoadingSignal>().Dispatch(false);
    EXPECT_FALSE(overlay->IsShowing());
    engine::Signals::Get<LoadingSignal>().Dispatch(true);
    EXPECT_TRUE(overlay->IsShowing());
    // 120 frames are 2 s, one whole turn and more than six fades, so a tween that did not loop
    // would have finished by now.
    launch.RunFrames(120);
    EXPECT_TRUE(overlay->FadeTween().IsActive()) << "the spinner loops without end";
    EXPECT_EQ(engine::FindObjectOfType<LoadingScreen>(), overlay) << "the overlay survives scene loads";
}

TEST_F(GameFlowTest, StartScreenWaitsASecondBeforeFireMovesTheCupOn) {
    engine::Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    Launch launch;
    launch.RunFrames(2);
    GameManager* manager = GameManager::Instance();
    manager->StartCup(*CupDefinitionUtils::GenerateCup(0));
    launch.RunFrames(1);
    StartScreen* screen = engine::GameObject::Create("StartScreen")->AddComponent<StartScreen>();
    // The key stays down until the end of the test, so the same press covers both the waiting time
    // and the moment after it.
    engine::Input::InjectKeyDown(engine::KeyCode::Space);
    launch.RunFrames(30);
    EXPECT_FALSE(screen->IsClickReady());
    EXPECT_EQ(manager->RaceDefinition()->CupProgress, 0) << "a press in the first second does nothing";
    // 30 + 40 frames are about 1.17 s, just past the one-second wait; the first check was made at
    // 0.5 s.
    launch.RunFrames(40);
    // Asks that the cup has moved on, without fixing by how many races, since the key is still
    // held.
    EXPECT_GT(manager->RaceDefinition()->CupProgress, 0);
    engine::Input::InjectKeyUp(engine::KeyCode::Space);
}

} // namespace
} // namespace game
