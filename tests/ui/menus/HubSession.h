#pragma once

#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/tween/Tweens.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/UiSystem.h>
#include <game/GameData.h>
#include <game/GameManager.h>
#include <game/ProductAnalyticsClient.h>
#include <game/SaveLoad.h>
#include <ui/hud/Hud.h>
#include <ui/menus/CarUnlockButton.h>
#include <ui/menus/MapAreaUi.h>
#include <ui/menus/MenuNavigator.h>
#include <ui/menus/RaceButton.h>
#include <ui/menus/RaceSelect.h>
#include <ui/menus/RaceSelectScene.h>
#include <ui/menus/StatsLineUi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace ui::testing {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// One run of the game from the hub: world, frame loop and UI on fresh preferences, the shipped game data,
// the hub registered and a stand-in race scene that a test finishes by hand.
class HubSession {
public:
    HubSession() : loop(world) {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Signals::RemoveAllListeners();
        game::GameManager::ResetSingletonState();
        game::ProductAnalyticsClient::SharedInstance().Reset();
        game::GameData::Install(nullptr);
        engine::Screen::SetSize(kWidth, kHeight);
        RegisterMenuScenes();
        engine::SceneManager::Register(game::GameManager::kRaceScene,
                                       [] { engine::GameObject::Create("RaceStandIn"); });
        loop.AddSystem(engine::FrameLoop::Phase::Input, [this] { ui.ProcessInput(); });
    }
    ~HubSession() {
        engine::Tweens::KillAll();
        game::GameData::Install(nullptr);
    }

    game::GameManager& Manager() { return *game::GameManager::Instance(); }
    void OpenHub() {
        Manager().LoadLevelSelect();
        RunFrames(2);
    }
    // As the game does, each frame ends by starting the input's next one: this frame's presses and releases
    // are over and the releases held back for it apply (what a test injects belongs to the coming frame).
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            loop.RunFrame(engine::Time::kHeadlessFrameTime);
            engine::Input::BeginFrame(engine::Time::kHeadlessFrameTime);
        }
    }
    // A key pressed and let go within one frame, then a frame for what it opened to settle.
    void PressKey(engine::KeyCode key) {
        engine::Input::BeginFrame(1.0f / 60.0f);
        engine::Input::InjectKeyDown(key);
        engine::Input::InjectKeyUp(key);
        RunFrames(1);
        engine::Input::BeginFrame(1.0f / 60.0f);
        RunFrames(1);
        engine::Input::BeginFrame(1.0f / 60.0f);
    }
    const std::string& Scene() const { return engine::SceneManager::ActiveSceneName(); }

    // A tap in the middle of the widget, through the same path as a finger or the mouse.
    void Tap(const engine::Component& widget) {
        ui.Layout();
        auto corners = widget.GetComponent<engine::RectTransform>()->GetWorldCorners();
        engine::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        ui.PointerDown(engine::Input::kMousePointerId, at);
        ui.PointerUp(engine::Input::kMousePointerId, at);
        RunFrames(1);
    }
    template <typename T>
    static T* Find() {
        return engine::FindObjectOfType<T>();
    }

    engine::World world;
    engine::FrameLoop loop;
    engine::UiSystem ui;
};

class RaceSelectSceneTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::Install(nullptr); }
};

} // namespace ui::testing
