/*
 * Gives the race UI tests a fresh world, a clock they advance by hand and helpers that build
 * widgets. Time and signal listeners are global, so the constructor resets both before a derived
 * fixture adds its own listeners, and the destructor resets the clock again.
 */
#pragma once

#include <engine/core/World.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>

#include <gtest/gtest.h>

#include <string>

namespace race::testing {

// A quiet world whose frames last 1/100 s, so waits of the results land within a frame of their time.
class RaceTestFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.01f;

    RaceTestFixture() {
        engine::Time::Reset();
        engine::Signals::RemoveAllListeners();
    }
    ~RaceTestFixture() override { engine::Time::Reset(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame(kFrame);
        }
    }
    // Adding 0.5 rounds to the nearest frame; without it a quotient just under 140 would be cut to
    // 139.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    static engine::GameObject& Widget(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->AddComponent<engine::RectTransform>();
        return *object;
    }
    static engine::Text& Label(const std::string& name, engine::Transform* parent = nullptr) {
        return *Widget(name, parent).AddComponent<engine::Text>();
    }

    // The loop refers to the world, so the world must be declared first: it is then built before
    // the loop and destroyed after it.
    engine::World world;
    engine::FrameLoop loop{world};
};

} // namespace race::testing
