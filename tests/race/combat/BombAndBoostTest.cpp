/*
 * Checks bombs and boost pads by letting real physics bodies touch them. Bombs come from the
 * registered template, and ships are flown into them or placed inside a pad's trigger. Time
 * decides the outcome for bombs: a touch before arming changes nothing, while a later one uses the
 * bomb up. The surrounding fixture supplies the world, the templates and the ship helpers.
 */
#include "CombatFixture.h"

#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <race/Bomb.h>
#include <race/Boost.h>
#include <race/WeaponsController.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace race {
namespace {

using engine::Vector3;

class BombTest : public testing::CombatFixture {
protected:
    Bomb* PlaceBomb(Vector3 position) {
        const engine::GameObject* bombTemplate = engine::Resources::Load(WeaponsController::kBombPath);
        EXPECT_NE(bombTemplate, nullptr);
        // The template itself stays untouched; each call makes a separate bomb whose arming time
        // starts with the copy.
        return engine::Instantiate(*bombTemplate, position, engine::Quaternion::Identity())->GetComponent<Bomb>();
    }
    // A ship at ride height that flies into the bomb from 4 units in front of it.
    ship::CarController* Approaching(Vector3 bombPosition, const char* name = "ai") {
        ship::CarController* car = Ship(name, bombPosition + Vector3{0, 0, -4});
        // At 20 units per second the 4 units take about 0.2 s, so the half second the tests wait
        // is enough for the contact.
        car->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 20});
        return car;
    }
};

TEST_F(BombTest, ABombTouchedInItsFirstSecondDoesNothingAndStays) {
    engine::LogCapture log;
    Bomb* bomb = PlaceBomb({0, 1, 0});
    ship::CarController* car = Approaching({0, 1, 0});
    Seconds(0.5f);
    // The log line proves that the touch took place. Without it the checks below would also pass
    // if the ship had missed the bomb.
    EXPECT_TRUE(log.Contains("Bomb triggered"));
    EXPECT_FALSE(bomb->IsPrimed());
    EXPECT_TRUE(car->IsAlive);
    EXPECT_FALSE(bomb->gameObject().IsDestroyRequested());

    // The early touch used nothing up: armed, it takes the next ship.
    Seconds(0.6f);
    EXPECT_TRUE(bomb->IsPrimed());
    ship::CarController* next = Approaching({0, 1, 0}, "next");
    Seconds(0.5f);
    EXPECT_FALSE(next->IsAlive);
    // The bomb pointer may no longer be used once the bomb has gone off, so the world is searched
    // instead.
    EXPECT_EQ(world.FindObjectOfType<Bomb>(), nullptr);
}

TEST_F(BombTest, AnArmedBombIsUsedUpByThePlayersShipWhichItDoesNotHarm) {
    Bomb* bomb = PlaceBomb({0, 1, 0});
    Seconds(1.1f);
    ASSERT_TRUE(bomb->IsPrimed());
    ship::CarController* player = PlayerShip({0, 1, -4});
    player->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 20});
    Seconds(0.5f);
    EXPECT_TRUE(player->IsAlive);
    EXPECT_EQ(world.FindObjectOfType<Bomb>(), nullptr);
}

TEST_F(BombTest, FlickersBetweenRedAndMagentaWithGameTime) {
    Bomb* bomb = PlaceBomb({0, 1, 0});
    for (int i = 0; i < 8; ++i) {
        Steps(1);
        // The sine is cut at 0, so the blue part rises to 1 and falls back during one half of the
        // wave and stays at 0, plain red, during the other. The time is read after the step, when
        // it is the one the bomb used for its colour.
        const float expected = std::clamp(std::sin(10.0f * engine::Time::GameTime()), 0.0f, 1.0f);
        const engine::Color color = bomb->Cube->material()->color();
        EXPECT_EQ(color.r, 1.0f);
        EXPECT_EQ(color.g, 0.0f);
        EXPECT_NEAR(color.b, expected, 1e-5f);
    }
}

TEST_F(BombTest, ABoostPadBoostsAnyShipThatTouchesIt) {
    engine::GameObject* pad = engine::GameObject::Create("pad");
    auto* volume = pad->AddComponent<engine::BoxCollider>();
    volume->SetIsTrigger(true);
    // The pad reaches 3 units to each side, so the ship at its centre and the crate at x = 2 are
    // both inside from the first step.
    volume->SetSize({6, 2, 6});
    pad->AddComponent<Boost>();
    ship::CarController* car = Ship("ai", {0, 0.5f, 0});
    // Something that is not a ship touches it too, and gets nothing.
    engine::GameObject* crate = engine::GameObject::Create("crate");
    crate->transform().SetPosition({2, 0.5f, 0});
    crate->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    crate->AddComponent<engine::BoxCollider>();

    Steps(1);
    EXPECT_TRUE(car->IsBoostingFromBoost());
}

} // namespace
} // namespace race
