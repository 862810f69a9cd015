#pragma once

#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/Screen.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/tween/Tweens.h>
#include <engine/ui/UiSystem.h>
#include <game/ProductAnalyticsClient.h>

#include <gtest/gtest.h>

#include <functional>

namespace ui::testing {

// A quiet world on a 1280×720 screen: fresh preferences, signals, input and clock, and a frame loop
// whose frames last 1/60 s unless told otherwise.
class HudFixture : public ::testing::Test {
protected:
    HudFixture() {
        engine::Time::Reset();
        engine::Prefs::Install(nullptr);
        engine::Signals::RemoveAllListeners();
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::Input::SetScreenSize(1280, 720);
        game::ProductAnalyticsClient::SharedInstance().Reset();
    }
    ~HudFixture() override {
        engine::Input::Reset();
        engine::Time::Reset();
    }

    void Frames(int count, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            engine::Input::BeginFrame(seconds);
            loop.RunFrame(seconds);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Runs frames until `done` or `seconds` of frames have passed; true when `done`.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    // A key pressed and let go within one frame, then a frame for what it opened to settle.
    void Press(engine::KeyCode key) {
        engine::Input::BeginFrame(1.0f / 60.0f);
        engine::Input::InjectKeyDown(key);
        engine::Input::InjectKeyUp(key);
        loop.RunFrame(1.0f / 60.0f);
        Frames(1);
    }
    // A key that goes down within a frame, after the frame's input edges were cleared, and comes up once
    // that frame has run: what the frame saw is there to check before any other frame runs.
    void PressForOneFrame(engine::KeyCode key) {
        engine::Input::BeginFrame(1.0f / 60.0f);
        engine::Input::InjectKeyDown(key);
        loop.RunFrame(1.0f / 60.0f);
        engine::Input::InjectKeyUp(key);
    }
    // Plugs in the gamepad whose buttons PressPad presses.
    void ConnectGamepad(int pad) {
        engine::Input::InjectGamepadConnected(pad);
        _pad = pad;
    }
    // A button of that gamepad pressed and let go within one frame, then a frame to settle.
    void PressPad(engine::GamepadButton button) {
        engine::Input::BeginFrame(1.0f / 60.0f);
        engine::Input::InjectGamepadButton(_pad, button, true);
        engine::Input::InjectGamepadButton(_pad, button, false);
        loop.RunFrame(1.0f / 60.0f);
        Frames(1);
    }

    engine::World world;
    engine::FrameLoop loop{world};
    engine::UiSystem ui;

private:
    int _pad = 0;
};

} // namespace ui::testing
