#include "../hud/HudFixture.h"

#include <engine/audio/AudioSystem.h>
#include <engine/core/GameObject.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <engine/time/Time.h>
#include <engine/tween/Tweens.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <race/RaceController.h>
#include <ship/CarController.h>
#include <ui/hud/RaceScene.h>
#include <ui/menus/RaceSelectScene.h>
#include <ui/menus/ResetScene.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace ui {
namespace {

// The designers' test scene registered the way the game starts: menus first, then the game, then the race.
class TestTrackSceneTest : public testing::HudFixture {
protected:
    TestTrackSceneTest() {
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
    }

    static race::RaceController* Race() { return race::RaceController::Instance(); }
    // The race is under way with its ships moving and no lesson waiting to pause it.
    void ExpectRaceStarted() {
        ASSERT_TRUE(RunUntil([] { return Race() != nullptr && Race()->IsInPlay(); }, 2.0f));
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

    engine::PhysicsWorld physics{loop};
};

TEST_F(TestTrackSceneTest, LoadsARaceOnTheTestTrackAndRRestartsIt) {
    engine::SceneManager::LoadScene(ResetScene::kTestTrackScene);
    ExpectRaceStarted();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "TestTrack");

    engine::GameObject::Create("LeftFromTheLastRun");
    PressForOneFrame(engine::KeyCode::R);
    Frames(1);
    EXPECT_EQ(engine::GameObject::Find("LeftFromTheLastRun"), nullptr) << "R loads the scene afresh";
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "TestTrack");
    ExpectRaceStarted();
}

// The race HUD and the reset tool both know P; one press must pause, not pause and resume at once.
TEST_F(TestTrackSceneTest, PPausesTheTestRaceOnceAndResumesIt) {
    engine::SceneManager::LoadScene(ResetScene::kTestTrackScene);
    ASSERT_TRUE(RunUntil([] { return Race() != nullptr && Race()->IsInPlay(); }, 2.0f));
    PressForOneFrame(engine::KeyCode::P);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    PressForOneFrame(engine::KeyCode::P);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // Restarting while paused gives a running race, not a frozen one without its pause panel.
    PressForOneFrame(engine::KeyCode::P);
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    PressForOneFrame(engine::KeyCode::R);
    Frames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    ExpectRaceStarted();
}

} // namespace
} // namespace ui
