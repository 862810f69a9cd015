/*
 * Builds a fixed small world in memory and a test base class that puts it in place before each
 * test. SetUp replaces the preferences, the game data and the analytics state, then loads a
 * profile on top of them; the static helpers read that shared state back. Since all of it is
 * process-wide, a test that loops over cases can call SetUp again to start from a new profile.
 */
#pragma once

#include <engine/prefs/Prefs.h>
#include <game/GameData.h>
#include <game/ProductAnalyticsClient.h>
#include <game/SaveLoad.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>

namespace game::testing {

// A small world: two areas (the second needs 10 trophies), prices 10, 20, … 70, and the ten ships.
inline GameData SmallGameData() {
    GameData data;
    // Ships differ only in their id, name and first stat, 100 + number, so ship_02 has a base
    // speed of 102.
    for (int number = 1; number <= 10; ++number) {
        data.cars.push_back(CarData{fmt::format("ship_{0:02}", number), fmt::format("Ship {0}", number),
                                    100.0f + static_cast<float>(number), 50.0f, 20.0f, 10.0f, "model_"});
    }
    // Indexed by the current level: level 0 pays 10, level 6 pays 70, and level 7 has no price
    // left.
    data.upgradeCosts = {10, 20, 30, 40, 50, 60, 70};
    data.ai_names = AINameData{{"Arlo", "Brisa"}, {"Corvane", "Dunmere"}};
    data.cups = {CupData{"Harbour Cup", {"a", "b", "c", "d", "e"}}, CupData{"Short Cup", {"a", "b"}}};
    data.tutorialRace = RaceNode{"tutorial", 2, 4, 0.7f};
    data.mapAreas = {
        MapArea{"harbour",
                "Harbour",
                0,
                {RaceNode{"loop", 2, 8, 0.8f}, RaceNode{"sprint", 2, 12, 0.85f}},
                {CarUnlockNode{"ship_02", 5}}},
        MapArea{"canyon", "Canyon", 10, {RaceNode{"helix", 3, 24, 0.9f}}, {CarUnlockNode{"ship_03", 12}}},
    };
    return data;
}

// Fresh preferences, the small world installed, a new profile loaded and analytics back to their defaults.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::Install(nullptr);
        GameData::Install(std::make_shared<const GameData>(SmallGameData()));
        ProductAnalyticsClient::SharedInstance().Reset();
        // Comes last, so the profile is read from the emptied preferences with the small world
        // already installed.
        SaveLoad::Load();
    }
    void TearDown() override {
        GameData::Install(nullptr);
        ProductAnalyticsClient::SharedInstance().Reset();
    }

    static User& Player() { return SaveLoad::GetUser(); }
    // The index is not range-checked; 0 is the harbour and 1 the canyon.
    static const MapArea& Area(int index) { return GameData::Current().mapAreas[static_cast<std::size_t>(index)]; }
    static const RaceNode& Node(int area, int node) { return Area(area).raceNodes[static_cast<std::size_t>(node)]; }
};

} // namespace game::testing
