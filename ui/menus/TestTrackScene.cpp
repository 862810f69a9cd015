#include <engine/core/GameObject.h>
#include <engine/time/Time.h>
#include <race/RaceController.h>
#include <ui/hud/RaceScene.h>
#include <ui/menus/ResetScene.h>
#include <ui/menus/TestTrackScene.h>

namespace ui {

namespace {
constexpr const char* kTestTrack = "tutorial";
}

void BuildTestTrackScene() {
    // R while paused starts a fresh run, which must not inherit the stopped clock of the last one.
    engine::Time::SetTimeScale(1.0f);
    RaceScene::Settings settings;
    settings.trackName = kTestTrack;
    // Straight into the race: a designer restarting over and over does not want the countdown each time.
    settings.skipCountdown = true;
    race::RaceController& controller = RaceScene::Build(settings);
    // A lesson pauses the race until confirmed, which only gets in the way of testing the track.
    controller.MovementTutorial = nullptr;
    controller.WeaponTutorial = nullptr;
    // The race HUD pauses on P already (with its pause panel); R stays with the reset tool.
    engine::GameObject::Create("ResetScene")->AddComponent<ResetScene>()->pauseOnP = false;
}

} // namespace ui
