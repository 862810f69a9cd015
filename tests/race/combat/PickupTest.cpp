/*
 * Checks what a pickup box grants, to which ships, and how long it stays hidden after a grant.
 * Apart from the random draw, the tests place a box from the game's template, mostly with a ship
 * standing inside it, and let physics steps produce the contact. Setting the weapon lesson
 * preference to 1 beforehand keeps the lesson out of a test; without it the player's first box
 * brings the lesson and a fixed cannon.
 */
#include "CombatFixture.h"

#include <engine/math/Quaternion.h>
#include <game/PrefKeys.h>
#include <game/ProductAnalyticsClient.h>
#include <race/Pickup.h>
#include <race/PickupDefinition.h>
#include <race/WeaponsController.h>

#include <gtest/gtest.h>

namespace race {
namespace {

using engine::Vector3;
using PickupType = PickupDefinition::PickupType;

class PickupTest : public testing::CombatFixture {
protected:
    Pickup* Box(Vector3 position) {
        const engine::GameObject* boxTemplate = engine::Resources::Load("Pickup");
        EXPECT_NE(boxTemplate, nullptr);
        return engine::Instantiate(*boxTemplate, position, engine::Quaternion::Identity())->GetComponent<Pickup>();
    }
    WeaponsController* Weapons(ship::CarController* car) { return car->gameObject().AddComponent<WeaponsController>(); }
};

TEST_F(PickupTest, TheRandomChoiceIsABoostOrACannonNeverABomb) {
    int boosts = 0;
    int cannons = 0;
    // An even choice gives about 200 of each in 400 draws with a standard deviation of 10, so the
    // limit of 150 leaves wide room for chance. With bombs ruled out first, whatever is not a
    // boost counts as a cannon.
    for (int i = 0; i < 400; ++i) {
        const PickupType type = Pickup::GetRandomPickup().pickupType;
        ASSERT_NE(type, PickupType::Bomb);
        (type == PickupType::Boost ? boosts : cannons) += 1;
    }
    EXPECT_GT(boosts, 150);
    EXPECT_GT(cannons, 150);
}

TEST_F(PickupTest, AGrantHidesTheBoxForOneAndAHalfSecondsAndTheVisibleBoxSpins) {
    Pickup* box = Box({0, 1.5f, 0});
    ASSERT_NE(box->PickupObject, nullptr);
    ASSERT_EQ(box->gameObject().tag, "pickup");
    const engine::Quaternion before = box->PickupObject->transform().Rotation();
    Steps(10);
    // 300° a second about the box's up axis: 60° in 0.2 s.
    EXPECT_NEAR(engine::Quaternion::Angle(before, box->PickupObject->transform().Rotation()), 60.0f, 0.1f);
    EXPECT_NEAR(Vector3::Angle(box->PickupObject->transform().Up(), Vector3::Up()), 0.0f, 0.1f);

    (void)box->GetPickup();
    EXPECT_FALSE(box->IsAvailable());
    // The two waits end at 1.4 s and 1.6 s, a tenth of a second on either side of the limit, so
    // step rounding cannot decide the result.
    Seconds(1.4f);
    EXPECT_FALSE(box->IsAvailable());
    // Only the return of the spin is checked: even 0.1 s of turning after the box reappears makes
    // about 30°, far above the 1° asked for.
    const engine::Quaternion hidden = box->PickupObject->transform().Rotation();
    Seconds(0.2f);
    EXPECT_TRUE(box->IsAvailable());
    EXPECT_GT(engine::Quaternion::Angle(hidden, box->PickupObject->transform().Rotation()), 1.0f);
}

TEST_F(PickupTest, ThePlayerDrivingThroughABoxFillsAFreeSlotOnce) {
    engine::Prefs::SetInt(game::PrefKeys::WeaponTutorial, 1);
    ship::CarController* player = PlayerShip({0, 1, 0});
    WeaponsController* weapons = Weapons(player);
    Pickup* box = Box({0, 1.5f, 0});

    Steps(1);
    ASSERT_EQ(weapons->pickups.size(), 1u);
    EXPECT_FALSE(box->IsAvailable());
    EXPECT_EQ(race->weaponTutorialsShown, 0);

    // Using it inside the box while it is hidden: the hidden box grants nothing.
    weapons->pickups.clear();
    Steps(10);
    EXPECT_TRUE(weapons->pickups.empty());
    // Shown again with the ship still inside: it collects again.
    Seconds(1.5f);
    EXPECT_EQ(weapons->pickups.size(), 1u);
}

TEST_F(PickupTest, AFullSlotOrAnAIShipCollectsNothing) {
    engine::Prefs::SetInt(game::PrefKeys::WeaponTutorial, 1);
    ship::CarController* player = PlayerShip({0, 1, 0});
    WeaponsController* full = Weapons(player);
    // The random choice never yields a bomb, so a bomb still in the slot proves that the box did
    // not replace it.
    full->SetPickup(PickupDefinition(PickupType::Bomb));
    ship::CarController* ai = Ship("ai", {10, 1, 0});
    WeaponsController* aiWeapons = Weapons(ai);
    Pickup* playersBox = Box({0, 1.5f, 0});
    Pickup* aisBox = Box({10, 1.5f, 0});

    Steps(3);
    EXPECT_EQ(full->pickups.size(), 1u);
    EXPECT_EQ(full->pickups.front().pickupType, PickupType::Bomb);
    EXPECT_TRUE(playersBox->IsAvailable());
    // This slot was free, so what stops the grant is that the ship is not the player's.
    EXPECT_TRUE(aiWeapons->pickups.empty());
    EXPECT_TRUE(aisBox->IsAvailable());
}

TEST_F(PickupTest, TheFirstPickupBeforeTheWeaponLessonIsACannonWithTheLesson) {
    game::AnalyticsCapture analytics;
    ship::CarController* player = PlayerShip({0, 1, 0});
    WeaponsController* weapons = Weapons(player);
    Box({0, 1.5f, 0});

    Steps(3);
    ASSERT_EQ(weapons->pickups.size(), 1u);
    // The random choice could also give a cannon; the lesson count and the funnel event below show
    // that this one came with the lesson.
    EXPECT_EQ(weapons->pickups.front().pickupType, PickupType::Cannon);
    EXPECT_EQ(race->weaponTutorialsShown, 1);
    const auto funnel = analytics.Named("TUTORIAL_FUNNEL");
    ASSERT_EQ(funnel.size(), 1u);
    const game::AnalyticsValue* step = funnel[0].Find("Step");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(std::get<std::string>(*step), "Weapon Picked Up");
}

} // namespace
} // namespace race
