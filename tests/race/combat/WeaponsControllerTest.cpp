/*
 * Checks the player's pickup slot: what it accepts, what it announces and what each pickup type
 * does when used. The fixture listens to the slot's signal and records every announcement in
 * order, so a test can compare the slot's contents with what listeners were told. Tests that look
 * at a use alone clear that record after filling the slot. A pickup is used only while the race is
 * in play, and a cannon goes on firing as frames run after the call.
 */
#include "CombatFixture.h"

#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>
#include <race/Bomb.h>
#include <race/PickupDefinition.h>
#include <race/ProjectileController.h>
#include <race/WeaponsController.h>
#include <ship/CurveFollowController.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace race {
namespace {

using engine::Vector3;
using PickupType = PickupDefinition::PickupType;

class WeaponsControllerTest : public testing::CombatFixture {
protected:
    WeaponsControllerTest() {
        // Connected before the weapons component exists, so that nothing it announces is missed.
        // An empty optional means that the slot is empty.
        engine::Signals::Get<PickupChangedSignal>().AddListener(
            [this](const std::optional<PickupDefinition>& front) { announced.push_back(front); });
        player = PlayerShip({0, 1, 0});
        weapons = player->gameObject().AddComponent<WeaponsController>();
    }

    std::vector<ProjectileController*> Projectiles() const { return world.FindObjectsOfType<ProjectileController>(); }

    std::vector<std::optional<PickupDefinition>> announced;
    ship::CarController* player = nullptr;
    WeaponsController* weapons = nullptr;
};

TEST_F(WeaponsControllerTest, TheSlotHoldsOnePickupAndAnnouncesItsFront) {
    weapons->SetPickup(PickupDefinition(PickupType::Cannon));
    ASSERT_TRUE(weapons->IsWeaponSlotFull());
    // One entry in total also shows that adding the component announced nothing by itself.
    ASSERT_EQ(announced.size(), 1u);
    ASSERT_TRUE(announced[0].has_value());
    EXPECT_EQ(announced[0]->pickupType, PickupType::Cannon);

    // A second box while holding: ignored, nothing announced.
    weapons->SetPickup(PickupDefinition(PickupType::Boost));
    EXPECT_EQ(weapons->pickups.size(), 1u);
    EXPECT_EQ(weapons->pickups.front().pickupType, PickupType::Cannon);
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(WeaponsControllerTest, UsingBeforeTheStartSignalKeepsThePickup) {
    race->inPlay = false;
    weapons->SetPickup(PickupDefinition(PickupType::Boost));
    // Drops the announcement made by filling the slot, which works before the start too, so that
    // an empty record later means the refused use was silent.
    announced.clear();

    weapons->UsePickup();

    EXPECT_EQ(weapons->pickups.size(), 1u);
    EXPECT_EQ(weapons->Usages(), 0);
    EXPECT_FALSE(player->IsBoostingFromBoost());
    EXPECT_TRUE(announced.empty());

    race->inPlay = true;
    weapons->UsePickup();
    EXPECT_TRUE(weapons->pickups.empty());
    EXPECT_EQ(weapons->Usages(), 1);
}

TEST_F(WeaponsControllerTest, UsingTheLastPickupAnnouncesAnEmptySlot) {
    // With room for two, the first use leaves a pickup at the front to announce, and only the
    // second announces the empty slot.
    weapons->maxPickups = 2;
    weapons->SetPickup(PickupDefinition(PickupType::Boost));
    weapons->SetPickup(PickupDefinition(PickupType::Boost));
    announced.clear();

    weapons->UsePickup();
    EXPECT_TRUE(player->IsBoostingFromBoost());
    weapons->UsePickup();
    // With nothing held, use does nothing and announces nothing.
    weapons->UsePickup();

    // Three calls give two announcements and two usages, because the last call found nothing to
    // use.
    ASSERT_EQ(announced.size(), 2u);
    ASSERT_TRUE(announced[0].has_value());
    EXPECT_EQ(announced[0]->pickupType, PickupType::Boost);
    EXPECT_FALSE(announced[1].has_value());
    EXPECT_EQ(weapons->Usages(), 2);
}

TEST_F(WeaponsControllerTest, EachTypeIsLoggedAndUsedItsOwnWay) {
    engine::LogCapture log;
    weapons->SetPickup(PickupDefinition(PickupType::Boost));
    weapons->UsePickup();
    EXPECT_TRUE(log.Contains("Firing: Boost"));
    EXPECT_TRUE(player->IsBoostingFromBoost());

    // A full slot ignores new pickups, so each SetPickup in this test also relies on the use
    // before it having emptied the slot.
    weapons->SetPickup(PickupDefinition(PickupType::Bomb));
    weapons->UsePickup();
    EXPECT_TRUE(log.Contains("Firing: Bomb"));
    const auto bombs = world.FindObjectsOfType<Bomb>();
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_NEAR(Vector3::Distance(bombs[0]->transform().Position(), player->transform().Position()), 0.0f, 1e-4f);

    // The cast makes a type the controller does not handle. It is reported as an error, yet it
    // still counts as the third usage.
    weapons->SetPickup(PickupDefinition(static_cast<PickupType>(7)));
    weapons->UsePickup();
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "Unknown weapon: 7"), 1);
    EXPECT_EQ(weapons->Usages(), 3);
}

TEST_F(WeaponsControllerTest, ACannonFiresFiveShotsTwoTenthsOfASecondApartFromTheShipsPiece) {
    auto piece = StraightPiece({0, 0, -20}, 400.0f);
    ship::CurveFollowController* follower = player->GetCurveFollowController();
    follower->Init(*piece, {0, 1, 0}, {}, {}, false);
    follower->SetEnabled(true);
    // Gives the ship a speed that must show up in the shot: the expected 130 is these 30 plus 100.
    player->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 30});
    // The shots leave along the model, which banks and tilts on its own.
    engine::GameObject* model = engine::GameObject::Create("model", &player->transform());
    // The 8° turn separates the model from the ship, so a shot that took the ship's own rotation
    // would fail the angle check below.
    model->transform().SetLocalRotation(engine::Quaternion::AngleAxis(8.0f, Vector3::Up()));
    player->CarChild = model;
    weapons->SetPickup(PickupDefinition(PickupType::Cannon));

    weapons->UsePickup();
    // The first shot leaves inside the call, before a frame has run, so it still has the ship's
    // exact position.
    ASSERT_EQ(Projectiles().size(), 1u);
    const ProjectileController* first = Projectiles()[0];
    EXPECT_EQ(first->GetCurrentCurveDefinition(), piece.get());
    EXPECT_NEAR(first->GetSpeed(), 130.0f, 1e-3f);
    EXPECT_NEAR(engine::Quaternion::Angle(first->transform().Rotation(), model->transform().Rotation()), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(first->transform().Position(), player->transform().Position()), 0.0f, 1e-4f);

    // Counted half-way between shots, so no count sits on a shot's frame.
    Seconds(0.1f);
    EXPECT_EQ(Projectiles().size(), 1u);
    std::vector<std::size_t> counts;
    // Shots leave at 0, 0.2, 0.4, 0.6 and 0.8 s and are counted at 0.3, 0.5, 0.7, 0.9 and 1.1 s.
    // The last count repeats 5 to show that no sixth shot follows.
    for (int i = 0; i < 5; ++i) {
        Seconds(0.2f);
        counts.push_back(Projectiles().size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{2, 3, 4, 5, 5}));
}

} // namespace
} // namespace race
