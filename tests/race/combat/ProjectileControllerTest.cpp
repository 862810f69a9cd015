/*
 * Follows single cannon shots through their life: riding the track, choosing and homing on a ship,
 * changing pieces, and ending at an edge, in a hit or in straight flight off a dead end. A shot is
 * created from the game's template, gets its piece and its shooter's id through Init, and then
 * moves only as physics steps run. It looks for targets in race->ships, in that order. The
 * IsTargeted mark on a ship is the state that shots share: it keeps a second shot off the same
 * ship, so the tests also check that it is cleared when a shot lets go.
 */
#include "CombatFixture.h"

#include <engine/math/Quaternion.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <race/ProjectileController.h>
#include <race/WeaponsController.h>
#include <ship/CurveFollowController.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace race {
namespace {

using engine::Quaternion;
using engine::Vector3;

class ProjectileControllerTest : public testing::CombatFixture {
protected:
    // Parked behind the place where the shots start, so that it is out of their way unless a test
    // moves it.
    ProjectileControllerTest() { shooter = Ship("shooter", {0, 1, -40}); }

    // A yaw of 0 heads along +z and a positive yaw turns right. The shooter's instance id tells
    // the shot which ship it may neither choose nor hit.
    ProjectileController* Shot(curves::CurveDefinition* onPiece, Vector3 position, float yawDegrees = 0.0f,
                               float speed = 100.0f, int cpIndex = 0) {
        const engine::GameObject* shotTemplate = engine::Resources::Load(WeaponsController::kProjectilePath);
        EXPECT_NE(shotTemplate, nullptr);
        engine::GameObject* shot =
            engine::Instantiate(*shotTemplate, position, Quaternion::AngleAxis(yawDegrees, Vector3::Up()));
        auto* projectile = shot->GetComponent<ProjectileController>();
        projectile->Init(onPiece, cpIndex, position, speed, shooter->gameObject().GetInstanceID());
        return projectile;
    }
    // Removed shots are deleted at the end of their frame, so they are watched through a weak link.
    static bool Gone(const engine::WeakRef<ProjectileController>& projectile) {
        // Both checks are needed: the link is still set between the removal and the end of the
        // frame, and empty afterwards. Tests that expect a removal hold a WeakRef from the start,
        // since a raw pointer would dangle.
        return projectile.Get() == nullptr || projectile->IsRemoved();
    }

    // Runs from z = -50 to z = 950 with its edges at x = -10 and x = 10. Shots are handed the raw
    // pointer, so this member has to keep the piece alive.
    std::shared_ptr<curves::CurveDefinition> piece = StraightPiece({0, 0, -50}, 1000.0f);
    ship::CarController* shooter = nullptr;
};

TEST_F(ProjectileControllerTest, RidesOneUnitAboveTheSurfaceAtItsSpeedAndTurnsItsUpOntoTheSurface) {
    // Fired tilted and from too high: the first step puts it at ride height and levels it.
    ProjectileController* shot = Shot(piece.get(), {2, 4, 0});
    shot->transform().SetRotation(Quaternion::AngleAxis(10.0f, Vector3::Forward()));
    Steps(1);
    EXPECT_NEAR(shot->transform().Position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(shot->transform().Up(), Vector3::Up()), 0.0f, 0.05f);

    const float zBefore = shot->transform().Position().z;
    Steps(10);
    // Ten steps of 0.02 s make 0.2 s, which is 20 units at a speed of 100.
    EXPECT_NEAR(shot->transform().Position().z - zBefore, 100.0f * 0.2f, 0.05f);
    EXPECT_NEAR(shot->transform().Position().y, 1.0f, 1e-4f);
    EXPECT_FALSE(Gone(shot));
    EXPECT_TRUE(shot->IsFollowingTrack());
}

TEST_F(ProjectileControllerTest, ChoosesTheFirstFreeLiveShipAheadInRaceOrderWithinRangeAndCone) {
    // Each row lets one rule decide. Range 50 is bracketed by 49 and 51; the 60° cone by 0.96 rad
    // (55°) and 1.134 rad (65°), both at a distance of 20.
    struct Case {
        const char* name;
        Vector3 position;
        bool alive;
        bool targeted;
        bool chosen;
    };
    // The shot starts at z = 0 and chooses after its first 2-unit move, from z = 2.
    const std::vector<Case> cases = {
        {"49 ahead", {0, 1, 51}, true, false, true},
        {"51 ahead", {0, 1, 53}, true, false, false},
        {"55 degrees off the nose", {20 * std::sin(0.96f), 1, 2 + 20 * std::cos(0.96f)}, true, false, true},
        {"65 degrees off the nose", {20 * std::sin(1.134f), 1, 2 + 20 * std::cos(1.134f)}, true, false, false},
        {"behind", {0, 1, -20}, true, false, false},
        {"knocked out", {0, 1, 20}, false, false, false},
        {"targeted by another shot", {0, 1, 20}, true, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Drops the shooter and the previous row's ship, which has been destroyed and must not
        // stay in the list.
        race->ships.clear();
        ship::CarController* ship = Ship(row.name, row.position);
        ship->IsAlive = row.alive;
        ship->IsTargeted = row.targeted;
        ProjectileController* shot = Shot(piece.get(), {0, 1, 0});
        Steps(1);
        EXPECT_EQ(shot->GetTarget() == ship, row.chosen);
        // A shot that passes a ship over has to leave another shot's mark in place, hence the or.
        EXPECT_EQ(ship->IsTargeted, row.chosen || row.targeted);
        // Destroyed at once, so that no shot from this row can mark the next row's ship. The shot
        // goes first because it may still hold the ship as its target.
        engine::DestroyImmediate(&shot->gameObject());
        engine::DestroyImmediate(&ship->gameObject());
    }
}

TEST_F(ProjectileControllerTest, NeverChoosesTheShipThatFiredIt) {
    shooter->transform().SetPosition({0, 1, 10});
    ship::CarController* other = Ship("other", {0, 1, 30});
    // The shooter comes first in the order and, 8 units ahead of the choosing point, is well
    // within range, so it would be taken if its id were not excluded.
    race->ships = {shooter, other};
    ProjectileController* shot = Shot(piece.get(), {0, 1, 0});
    Steps(1);
    EXPECT_EQ(shot->GetTarget(), other);
    EXPECT_FALSE(shooter->IsTargeted);
}

TEST_F(ProjectileControllerTest, HomingTintsRedAndSteersTowardsTheTarget) {
    ship::CarController* ship = Ship("ahead", {6, 1, 30});
    ProjectileController* shot = Shot(piece.get(), {0, 1, 0});
    Steps(1);
    ASSERT_EQ(shot->GetTarget(), ship);
    EXPECT_EQ(shot->renderer->material()->color(), (engine::Color{1, 0, 0, 1}));
    // A full 2° turn to the right every step.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), shot->transform().Forward(), Vector3::Up()), 2.0f, 0.05f);
}

TEST_F(ProjectileControllerTest, ATargetOutOfTheConeIsReleasedAndOnlyReacquiredWithinRangeAndSixtyDegrees) {
    ship::CarController* ship = Ship("ahead", {0, 1, 30});
    ProjectileController* shot = Shot(piece.get(), {0, 1, 0});
    Steps(1);
    ASSERT_EQ(shot->GetTarget(), ship);

    // Just behind the shot's side: cosine below 0.2.
    ship->transform().SetPosition(shot->transform().Position() + Vector3{8, 0, -1});
    Steps(1);
    EXPECT_EQ(shot->GetTarget(), nullptr);
    // Letting go also frees the ship for other shots and turns the tint back from red to white.
    EXPECT_FALSE(ship->IsTargeted);
    EXPECT_EQ(shot->renderer->material()->color(), (engine::Color{1, 1, 1, 1}));

    // Inside the release band but outside the 60° cone (about 70° off): not taken again.
    ship->transform().SetPosition(shot->transform().Position() + Vector3{9.4f, 0, 3.4f});
    Steps(1);
    EXPECT_EQ(shot->GetTarget(), nullptr);

    // Ahead again within 50: taken again.
    ship->transform().SetPosition(shot->transform().Position() + Vector3{2, 0, 20});
    Steps(1);
    EXPECT_EQ(shot->GetTarget(), ship);
    EXPECT_TRUE(ship->IsTargeted);
}

TEST_F(ProjectileControllerTest, AtADeadEndItFliesStraightForGoodAndLetsItsTargetGo) {
    auto deadEnd = StraightPiece({0, 0, 0}, 40.0f);
    // Beyond the end and high above the shot's ride height, so that it is chosen but never touched.
    ship::CarController* ship = Ship("ahead", {0, 6, 45});
    ProjectileController* shot = Shot(deadEnd.get(), {0, 1, 0});
    Steps(1);
    ASSERT_EQ(shot->GetTarget(), ship);

    // At 2 units a step the 40-unit piece lasts about 20 steps; the bound of 40 only keeps a
    // failing test from looping forever.
    for (int i = 0; i < 40 && shot->IsFollowingTrack(); ++i) {
        Steps(1);
    }
    ASSERT_FALSE(shot->IsFollowingTrack());
    EXPECT_FALSE(ship->IsTargeted);
    EXPECT_EQ(shot->GetTarget(), nullptr);

    // A ship right ahead and a flight far beyond the piece's edges: it neither steers, aligns, homes
    // nor is removed.
    const Quaternion rotation = shot->transform().Rotation();
    const Vector3 forward = shot->transform().Forward();
    const Vector3 start = shot->transform().Position();
    // About 21 units away and 16° off the heading, so a shot that was still homing would take it.
    // Flying straight, the shot passes it nearly 6 units off.
    ship->transform().SetPosition(start + Vector3{5, 3, 20});
    Steps(50);
    EXPECT_FALSE(Gone(shot));
    EXPECT_EQ(shot->GetTarget(), nullptr);
    EXPECT_FALSE(ship->IsTargeted);
    // Exactly zero rather than nearly: the rotation must not be touched at all.
    EXPECT_EQ(Quaternion::Angle(rotation, shot->transform().Rotation()), 0.0f);
    const Vector3 travelled = shot->transform().Position() - start;
    EXPECT_NEAR(Vector3::Angle(travelled, forward), 0.0f, 0.01f);
    EXPECT_NEAR(travelled.Magnitude(), 100.0f * 50 * 0.02f, 0.05f);
}

TEST_F(ProjectileControllerTest, PastTheEndOfAPieceItTakesTheExitItLiesOnLikeAShip) {
    auto first = StraightPiece({0, 0, 0}, 40.0f);
    auto left = StraightPiece({-30, 0, 40}, 200.0f);
    auto right = StraightPiece({0, 0, 40}, 200.0f);
    // The left exit is listed first but is centred on x = -30, so a shot at x = 1 that simply took
    // the first exit would fail. The end comes after about 20 steps, which leaves some 10 units on
    // the new piece.
    first->childCurveDefinitions = {left.get(), right.get()};
    race->ships.clear();
    ProjectileController* shot = Shot(first.get(), {1, 1, 0});
    Steps(25);
    EXPECT_EQ(shot->GetCurrentCurveDefinition(), right.get());
    EXPECT_TRUE(shot->IsFollowingTrack());
    EXPECT_NEAR(shot->transform().Position().y, 1.0f, 1e-4f);
}

TEST_F(ProjectileControllerTest, OverAnEdgeItIsRemovedAndLetsItsTargetGo) {
    // 20° left of the shot's heading, seen from where it chooses (after its first move).
    ship::CarController* ship = Ship("ahead", {16.16f, 1, 8.66f});
    // Heading 60° to the right, 2 units from the right edge: two steps take it over.
    engine::WeakRef<ProjectileController> shot = Shot(piece.get(), {8, 1, 0}, 60.0f);
    // The first step takes x from 8 to 8 + 2 sin 60°, about 9.73 and still inside the edge at 10;
    // the second carries it past.
    Steps(1);
    ASSERT_EQ(shot->GetTarget(), ship);
    for (int i = 0; i < 20 && !Gone(shot); ++i) {
        Steps(1);
    }
    EXPECT_TRUE(Gone(shot));
    EXPECT_FALSE(ship->IsTargeted);
    // Removal at an edge is not a hit, so the target survives it.
    EXPECT_TRUE(ship->IsAlive);
}

TEST_F(ProjectileControllerTest, KnocksOutTheShipItTouchesButNeverItsOwnShip) {
    // The shot starts inside its own ship: nothing happens there.
    shooter->transform().SetPosition({0, 1, 0});
    ship::CarController* ship = Ship("ahead", {0, 1, 12});
    engine::WeakRef<ProjectileController> shot = Shot(piece.get(), {0, 1, 0});
    // After two steps the shot is at z = 4, short of the ship at z = 12; the ten steps that follow
    // would carry it to z = 24, so the contact falls among them.
    Steps(2);
    EXPECT_TRUE(shooter->IsAlive);
    EXPECT_FALSE(Gone(shot));

    Steps(10);
    EXPECT_FALSE(ship->IsAlive);
    EXPECT_FALSE(ship->IsTargeted);
    EXPECT_TRUE(Gone(shot));
}

TEST_F(ProjectileControllerTest, FiveShotsHomeOnFiveShipsAndNeverMarkASixth) {
    shooter->transform().SetPosition({0, 1, 0});
    ship::CurveFollowController* follower = shooter->GetCurveFollowController();
    // A fired shot starts on the piece its ship is following, so the shooter needs one before it
    // fires.
    follower->Init(*piece, {0, 1, 0}, {}, {}, false);
    auto* weapons = shooter->gameObject().AddComponent<WeaponsController>();
    race->ships.clear();
    std::vector<ship::CarController*> pack;
    for (int i = 0; i < 6; ++i) {
        // Spread across the track ahead, above the shots' ride height so that nobody is hit.
        ship::CarController* ship = Ship("pack" + std::to_string(i), {-7.5f + 3.0f * static_cast<float>(i), 6, 40});
        // Kinematic bodies are not moved by gravity or collisions, so the pack goes only where the
        // loop below puts it.
        ship->gameObject().GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
        pack.push_back(ship);
    }
    for (int i = 0; i < 5; ++i) {
        // All five leave in the same instant from the same place, so nothing but the marks on the
        // ships can spread them over different targets.
        weapons->FireProjectile();
    }

    // The peak alone would miss a shot that swaps one ship for another, since five would still be
    // marked at once; the set of all ships ever marked would then grow to six.
    std::set<ship::CarController*> everMarked;
    std::size_t mostAtOnce = 0;
    for (int step = 0; step < 30; ++step) {
        Steps(1);
        std::size_t atOnce = 0;
        for (ship::CarController* ship : pack) {
            // The pack keeps its lead on the shots (2 units a step).
            ship->transform().SetPosition(ship->transform().Position() + Vector3{0, 0, 2.0f});
            if (ship->IsTargeted) {
                everMarked.insert(ship);
                ++atOnce;
            }
        }
        mostAtOnce = std::max(mostAtOnce, atOnce);
    }
    EXPECT_EQ(mostAtOnce, 5u);
    EXPECT_EQ(everMarked.size(), 5u);
    std::set<ship::CarController*> targets;
    for (const ProjectileController* shot : world.FindObjectsOfType<ProjectileController>()) {
        if (shot->GetTarget() != nullptr) {
            targets.insert(shot->GetTarget());
        }
    }
    // The sizes match only if each shot still flying has a target and no two share one.
    EXPECT_EQ(targets.size(), world.FindObjectsOfType<ProjectileController>().size());
}

} // namespace
} // namespace race
