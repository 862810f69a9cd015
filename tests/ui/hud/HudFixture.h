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

    engine::World world;
    engine::FrameLoop loop{world};
    engine::UiSystem ui;
};

} // namespace ui::testing
