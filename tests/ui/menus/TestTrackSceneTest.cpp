#include <engine/audio/AudioSystem.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/Screen.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/tween/Tweens.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <game/ProductAnalyticsClient.h>
#include <race/RaceController.h>
#include <ship/CarController.h>
#include <ui/hud/RaceScene.h>
#include <ui/menus/RaceSelectScene.h>
#include <ui/menus/ResetScene.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ui {
namespace {

// The designers' test scene registered the way the game starts: menus first, then the game, then the race.
class TestTrackSceneTest : public ::testing::Test {
protected:
    TestTrackSceneTest() {
        engine::Time::Reset();
        engine::Prefs::Install(nullptr);
        engine::Signals::RemoveAllListeners();
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::Input::SetScreenSize(1280, 720);
        game::ProductAnalyticsClient::SharedInstance().Reset();
        engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        game::GameManager::ResetSingletonState();
        RegisterMenuScenes();
        game::RegisterGame(game::GameOptions{});
        RaceScene::Register();
    }
    ~TestTrackSceneTest() override {
        engine::Tweens::KillAll();
        engine::AudioSystem::Shutdown();
        engine::Input::Reset();
        engine::Time::Reset();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::BeginFrame(1.0f / 60.0f);
            loop.RunFrame(1.0f / 60.0f);
        }
    }
    // The key goes down within a frame, after the frame's input edges were cleared.
    void Press(engine::KeyCode key) {
        engine::Input::BeginFrame(1.0f / 60.0f);
        engine::Input::InjectKeyDown(key);
        loop.RunFrame(1.0f / 60.0f);
        engine::Input::InjectKeyUp(key);
    }
    bool RunUntil(const std::function<bool()>& done, int frames) {
        for (int frame = 0; frame < frames && !done(); ++frame) {
            Frames(1);
        }
        return done();
    }
    static race::RaceController* Race() { return race::RaceController::Instance(); }
    // The race is under way with its ships moving and no lesson waiting to pause it.
    void ExpectRaceStarted() {
        ASSERT_TRUE(RunUntil([] { return Race() != nullptr && Race()->IsInPlay(); }, 120));
        EXPECT_EQ(Race()->trackName, "tutorial");
        EXPECT_EQ(Race()->MovementTutorial, nullptr);
        EXPECT_EQ(Race()->WeaponTutorial, nullptr);
        ASSERT_FALSE(Race()->AllCars.empty());
        Frames(10);
        float fastest = 0.0f;
        for (ship::CarController* car : Race()->AllCars) {
            fastest = std::max(fastest, car->GetSpeed());
        }
        EXPECT_GT(fastest, 1.0f) << "the rolling start sends the ships off";
        EXPECT_NE(engine::FindObjectOfType<ResetScene>(), nullptr);
    }

    engine::World world;
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
};

TEST_F(TestTrackSceneTest, LoadsARaceOnTheTestTrackAndRRestartsIt) {
    engine::SceneManager::LoadScene(ResetScene::kTestTrackScene);
    ExpectRaceStarted();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "TestTrack");

    engine::GameObject::Create("LeftFromTheLastRun");
    Press(engine::KeyCode::R);
    Frames(1);
    EXPECT_EQ(engine::GameObject::Find("LeftFromTheLastRun"), nullptr) << "R loads the scene afresh";
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "TestTrack");
    ExpectRaceStarted();
}

// The race HUD and the reset tool both know P; one press must pause, not pause and resume at once.
TEST_F(TestTrackSceneTest, PPausesTheTestRaceOnceAndResumesIt) {
    engine::SceneManager::LoadScene(ResetScene::kTestTrackScene);
    ASSERT_TRUE(RunUntil([] { return Race() != nullptr && Race()->IsInPlay(); }, 120));
    Press(engine::KeyCode::P);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Press(engine::KeyCode::P);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // Restarting while paused gives a running race, not a frozen one without its pause panel.
    Press(engine::KeyCode::P);
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    Press(engine::KeyCode::R);
    Frames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    ExpectRaceStarted();
}

} // namespace
} // namespace ui
