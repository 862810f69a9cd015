/*
 * Gives menu tests a small, fixed set of game data and a world in which frames run on demand.
 * Before each test the fixture clears the engine's shared state, installs that data and loads a
 * new profile; afterwards it undoes what would leak into the next test. Tests build their UI with
 * the widget helpers, change the profile through Player and step the frame loop to let components
 * and tweens advance. Much of this state is global, so a derived fixture that overrides SetUp or
 * TearDown must call these.
 */
#pragma once

#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/prefs/Prefs.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/tween/Tweens.h>
#include <engine/ui/Button.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>
#include <game/GameData.h>
#include <game/GameManager.h>
#include <game/ProductAnalyticsClient.h>
#include <game/SaveLoad.h>
#include <ui/menus/MenuComponents.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace ui::testing {

// Two areas (the second needs 10 trophies), prices 10, 20, … 70, ten ships and two cups.
inline game::GameData SmallGameData() {
    game::GameData data;
    // Ship ids are padded to two digits and model names are not: number 3 gives ship_03 and
    // model3_. The first stat is 100 plus the number, so ship_01 starts at 101.
    for (int number = 1; number <= 10; ++number) {
        data.cars.push_back(game::CarData{fmt::format("ship_{0:02}", number), fmt::format("Ship {0}", number),
                                          100.0f + static_cast<float>(number), 50.0f, 20.0f, 10.0f,
                                          fmt::format("model{0}_", number)});
    }
    // Indexed by the current level: a ship at level 0 pays 10, one at level 6 pays 70, and level 7
    // has no price.
    data.upgradeCosts = {10, 20, 30, 40, 50, 60, 70};
    data.ai_names = game::AINameData{{"Arlo", "Brisa"}, {"Corvane", "Dunmere"}};
    // These track names match no race node of the areas below.
    data.cups = {game::CupData{"Harbour Cup", {"a", "b", "c", "d"}},
                 game::CupData{"Frontier Cup", {"e", "f", "g", "h"}}};
    data.tutorialRace = game::RaceNode{"tutorial", 2, 4, 0.7f};
    data.mapAreas = {
        game::MapArea{"harbour",
                      "Harbour",
                      0,
                      {game::RaceNode{"loop", 2, 8, 0.8f}, game::RaceNode{"sprint", 2, 12, 0.85f}},
                      {game::CarUnlockNode{"ship_02", 5}}},
        game::MapArea{
            "canyon", "Canyon", 10, {game::RaceNode{"helix", 3, 24, 0.9f}}, {game::CarUnlockNode{"ship_03", 12}}},
    };
    return data;
}

// A world with a frame loop, fresh preferences, the small game data and a new profile.
class MenuFixture : public ::testing::Test {
protected:
    // The preferences are replaced before the profile is loaded, otherwise Load could read back
    // what an earlier test saved.
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Signals::RemoveAllListeners();
        engine::Prefs::Install(nullptr);
        game::GameData::Install(std::make_shared<const game::GameData>(SmallGameData()));
        game::ProductAnalyticsClient::SharedInstance().Reset();
        game::SaveLoad::Load();
        game::GameManager::ResetSingletonState();
        RegisterMenuComponents();
    }
    // Runs while the world member still exists, so the tweens are stopped before the objects they
    // may act on are destroyed.
    void TearDown() override {
        engine::Tweens::KillAll();
        game::GameData::Install(nullptr);
        engine::Signals::RemoveAllListeners();
        engine::Time::SetTimeScale(1.0f);
    }

    void RunFrames(int frames) { loop.RunHeadlessFrames(frames); }
    // Counts 60 frames to a second. Adding a half rounds to the nearest frame, so a product just
    // below a whole number does not lose one: 0.8 seconds gives 48.5, cut to 48.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // A reference to the live profile, so what a test writes here is what the menus read next.
    static game::User& Player() { return game::SaveLoad::GetUser(); }

    // A UI object under `parent` with a rectangle.
    static engine::GameObject* Widget(const char* name, engine::GameObject* parent = nullptr) {
        engine::GameObject* object =
            engine::GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
        object->AddComponent<engine::RectTransform>();
        return object;
    }
    static engine::Text* Label(const char* name, engine::GameObject* parent) {
        return Widget(name, parent)->AddComponent<engine::Text>();
    }
    static engine::Button* ButtonWidget(const char* name, engine::GameObject* parent) {
        engine::GameObject* object = Widget(name, parent);
        object->AddComponent<engine::Image>();
        return object->AddComponent<engine::Button>();
    }

    engine::World world;
    // Refers to world, so it must stay declared after it: members are built in order and destroyed
    // in reverse.
    engine::FrameLoop loop{world};
};

} // namespace ui::testing
