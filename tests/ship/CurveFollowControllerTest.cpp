/*
 * Places a ship on straight, hand-built track pieces and checks how the follower finds its point
 * on the curve, changes piece, leaves the track, and applies hover, barrier and grip effects. The
 * search is stateful: asking for the closest point can advance the index, switch to a child piece
 * and fire the callbacks, so the order of moves and calls is part of each scenario. The callbacks
 * write into the fixture, where the tests read them. Some tests query the search or run the
 * follower's update by hand, while others run whole physics steps to see the combined motion.
 */
#include "ShipFixture.h"

#include <curves/CurveDefinition.h>
#include <engine/physics/Rigidbody.h>
#include <ship/CurveFollowController.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ship::testing {
namespace {

using curves::CollisionZone;
using curves::CurveDefinition;
using engine::Rigidbody;
using engine::Vector3;

class CurveFollowTest : public ShipFixture {
protected:
    // Puts a fresh ship on `piece` at `position`, recording what it reports.
    CurveFollowController& Follow(CurveDefinition& piece, Vector3 position) {
        // The members are overwritten with the new ship; the previous one is not destroyed, and
        // the recorded pieces and laps are not reset. A test that calls this repeatedly destroys
        // the old ship first, and clears leftFor if an earlier run may have filled it.
        ship = MakeShip();
        follower = ship->GetComponent<CurveFollowController>();
        body = ship->GetComponent<Rigidbody>();
        // The lambdas capture the fixture itself, so what they record outlives the ship that
        // reported it.
        follower->Init(
            piece, position, [this](CurveDefinition& landing) { leftFor.push_back(&landing); }, [this] { ++laps; },
            false);
        return *follower;
    }
    void MoveTo(Vector3 position) { ship->transform().SetPosition(position); }

    engine::GameObject* ship = nullptr;
    CurveFollowController* follower = nullptr;
    Rigidbody* body = nullptr;
    std::vector<CurveDefinition*> leftFor;
    int laps = 0;
};

TEST_F(CurveFollowTest, SearchBracketsTheShipAndNeverGoesBack) {
    auto piece = StraightPiece({0, 0, 0}, 4, 10.0f, 5.0f, 5.0f);
    struct Row {
        const char* name;
        float z;
        int index;
        float projectedZ;
    };
    // Searched in this order on one ship: the index only ever moves forward.
    const std::vector<Row> rows{
        {"level with a stored point counts as beyond it", 10.0f, 1, 10.0f},
        {"between two points", 15.0f, 1, 15.0f},
        {"next segment", 25.0f, 2, 25.0f},
        {"pushed back behind its segment stays on the segment's start", 5.0f, 2, 20.0f},
        {"exactly on the segment's start again", 20.0f, 2, 20.0f},
    };
    Follow(*piece, {0, 1, 0});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MoveTo({2.0f, 1.0f, row.z});
        // This call does the searching, and the index is read after it. With points at z = 0, 10,
        // 20 and 30, z = 25 moves the index to 2; going back to z = 5 leaves it there, and the
        // projection is clamped to that segment's start at 20.
        const curves::CurvePoint* point = follower->GetClosestCurvePoint();
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(follower->GetCurrentCPIndex(), row.index);
        EXPECT_NEAR(point->position.z, row.projectedZ, 1e-4f);
        EXPECT_NEAR(point->position.x, 0.0f, 1e-6f);
    }
    EXPECT_TRUE(leftFor.empty());
}

TEST_F(CurveFollowTest, InitProjectsAndFacesAlongTheTrack) {
    auto piece = StraightPiece({0, 0, 0}, 4, 10.0f, 5.0f, 5.0f, true, Vector3::Right());
    // The piece runs along +x, so x = 12 falls 2 past the second point (index 1), and z = -1 is a
    // sideways offset that the projection drops.
    Follow(*piece, {12.0f, 1.0f, -1.0f});
    EXPECT_EQ(follower->GetCurrentCPIndex(), 1);
    EXPECT_NEAR(follower->GetCurrentCurvePoint()->position.x, 12.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(ship->transform().Forward(), Vector3::Right()), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(ship->transform().Up(), Vector3::Up()), 1.0f, 1e-5f);
}

TEST_F(CurveFollowTest, ShipBehindTheStartIsProjectedOntoTheFirstPoint) {
    auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 5.0f, 5.0f);
    // The ship starts 4 before the first point, so the projection is clamped to z = 0 instead of
    // extending the line backwards.
    Follow(*piece, {0.0f, 1.0f, -4.0f});
    EXPECT_EQ(follower->GetCurrentCPIndex(), 0);
    EXPECT_NEAR(follower->GetCurrentCurvePoint()->position.z, 0.0f, 1e-6f);
}

TEST_F(CurveFollowTest, RunningPastTheEndPicksTheChildTheShipIsInside) {
    struct Row {
        const char* name;
        float x;
        int expectedChild;
    };
    // Children start at x = -10 (left), 0 and +10 (right), each 4 wide to both sides.
    const std::vector<Row> rows{
        {"inside the right child", 9.0f, 2},
        {"inside the left child", -11.0f, 0},
        {"halfway between left and centre: equal distances take the earlier child", -5.0f, 0},
        {"halfway between centre and right: equal distances take the earlier child", 5.0f, 1},
        {"far outside everything to the right", 40.0f, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 20.0f, 20.0f);
        std::vector<curves::CurveDefinitionPtr> children{StraightPiece({-10, 0, 20}, 3, 10.0f, 4.0f, 4.0f),
                                                         StraightPiece({0, 0, 20}, 3, 10.0f, 4.0f, 4.0f),
                                                         StraightPiece({10, 0, 20}, 3, 10.0f, 4.0f, 4.0f)};
        for (const auto& child : children) {
            // The piece gets plain pointers, while the children vector keeps the pieces themselves
            // and has to live as long as the ship may search them.
            piece->childCurveDefinitions.push_back(child.get());
        }
        Follow(*piece, {row.x, 1.0f, 15.0f});
        // The last point is at z = 20, so 21 runs past the end and forces a choice of child. At x
        // = 9 the right child, spanning 6 to 14, contains the ship; at x = -5 it is 5 from both
        // the left and centre lines and outside both, so the order of the list decides.
        MoveTo({row.x, 1.0f, 21.0f});
        const curves::CurvePoint* point = follower->GetClosestCurvePoint();
        CurveDefinition* expected = children[static_cast<std::size_t>(row.expectedChild)].get();
        EXPECT_EQ(follower->GetCurrentCurveDefinition(), expected);
        EXPECT_EQ(follower->GetCurrentCPIndex(), 0);
        // The child's first point itself, not an interpolation.
        EXPECT_EQ(point, expected->curvePoints.front().get());
        EXPECT_TRUE(leftFor.empty());
        engine::DestroyImmediate(ship);
    }
}

TEST_F(CurveFollowTest, EnteringAStartPieceCountsOneLapOnTheStepOfTheChange) {
    auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 5.0f, 5.0f);
    auto start = StraightPiece({0, 0, 20}, 3, 10.0f, 5.0f, 5.0f);
    start->isStartSegment = true;
    piece->childCurveDefinitions.push_back(start.get());
    // Init on the start piece itself reports nothing: the callbacks are taken after the first search.
    Follow(*start, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(laps, 0);
    // Puts the ship back on the piece before the start, so the lap is counted by crossing z = 20:
    // none at 19, one at 21, and no second one at 25, which is still on the start piece.
    follower->SetCurrentCurveDefinition(*piece);
    MoveTo({0.0f, 1.0f, 19.0f});
    follower->GetClosestCurvePoint();
    EXPECT_EQ(laps, 0);
    MoveTo({0.0f, 1.0f, 21.0f});
    follower->GetClosestCurvePoint();
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(follower->GetCurrentCurveDefinition(), start.get());
    MoveTo({0.0f, 1.0f, 25.0f});
    follower->GetClosestCurvePoint();
    EXPECT_EQ(laps, 1);
}

TEST_F(CurveFollowTest, RunningOffADeadEndReportsTheJumpChildOrElseThePieceItself) {
    auto landing = StraightPiece({0, -20, 60}, 3, 10.0f, 5.0f, 5.0f);
    auto jumpPiece = StraightPiece({0, 0, 0}, 3, 10.0f, 5.0f, 5.0f);
    jumpPiece->jumpChildrenDefinitions = std::vector<CurveDefinition*>{landing.get()};
    Follow(*jumpPiece, {0.0f, 1.0f, 5.0f});
    MoveTo({0.0f, 1.0f, 20.5f});
    // Past the last point at z = 20 with no ordinary child, the search has no point to return. The
    // null result and the single report come from the same call.
    EXPECT_EQ(follower->GetClosestCurvePoint(), nullptr);
    ASSERT_EQ(leftFor.size(), 1u);
    EXPECT_EQ(leftFor[0], landing.get());

    leftFor.clear();
    auto deadEnd = StraightPiece({0, 0, 0}, 3, 10.0f, 5.0f, 5.0f);
    engine::DestroyImmediate(ship);
    Follow(*deadEnd, {0.0f, 1.0f, 5.0f});
    MoveTo({0.0f, 1.0f, 20.5f});
    EXPECT_EQ(follower->GetClosestCurvePoint(), nullptr);
    ASSERT_EQ(leftFor.size(), 1u);
    EXPECT_EQ(leftFor[0], deadEnd.get());
}

TEST_F(CurveFollowTest, HoverSpringStiffensJustBelowRideHeight) {
    struct Row {
        const char* name;
        float height;
        float spring;
    };
    // At ride height the spring force is zero, so the damping term (which scales with √k) shows which
    // constant was used.
    const std::vector<Row> rows{{"exactly at ride height", 1.0f, 800000.0f},
                                {"a hair below", 0.9999f, 1000000.0f},
                                {"a hair above", 1.0001f, 800000.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 5.0f, 5.0f);
        Follow(*piece, {0.0f, row.height, 5.0f});
        body->SetDrag(0.0f);
        body->SetVelocity({0.0f, -1.0f, 0.0f});
        Steps(1);
        const float mass = ShipBody::kMass;
        // Damping acts against the downward speed of 1, and the spring adds its share away from
        // ride height. With a mass of 1000, k = 800000 at height 1 gives about 11314, so the
        // velocity becomes about -0.774; just below, k = 1000000 gives about 12749 and -0.745.
        // That gap of about 0.03 is far wider than the tolerance, so using the wrong constant
        // fails.
        const float force = 0.4f * std::sqrt(row.spring * mass) * 1.0f - row.spring * (row.height - 1.0f);
        EXPECT_NEAR(body->Velocity().y, -1.0f + force / mass * 0.02f, 2e-3f);
        engine::DestroyImmediate(ship);
    }
}

// Runs one curve-follower step by hand (no physics step), so velocity changes are the follower's own.
class EdgeTest : public CurveFollowTest {
protected:
    void StepAt(CurveDefinition& piece, float lateral, float objectWidth, Vector3 velocity = {0, 0, 10}) {
        Follow(piece, {lateral, 1.0f, 5.0f});
        // Set after Follow, because Follow creates a new ship and follower and would discard
        // earlier values.
        follower->_objectWidth = objectWidth;
        body->SetVelocity(velocity);
        follower->FixedUpdate();
    }
};

TEST_F(EdgeTest, LeavingWithoutBarrierNeedsMoreThanOneUnitOfOvershoot) {
    struct Row {
        const char* name;
        float lateral;
        float objectWidth;
        bool leaves;
    };
    // leftWidth and rightWidth 0: the overshoot is exactly objectWidth ∓ lateral.
    const std::vector<Row> rows{
        {"left overshoot exactly 1 stays", 0.0f, 1.0f, false},
        {"left overshoot just above 1 leaves", -0.01f, 1.0f, true},
        {"right overshoot exactly 1 is never reached: the left side is looked at first", 0.0f, 1.0f, false},
        {"right overshoot just above 1 leaves", 0.6f, 0.5f, true},
        {"right overshoot of 0.9 stays", 0.45f, 0.45f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        leftFor.clear();
        auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 0.0f, 0.0f, false);
        // The left overshoot is objectWidth - lateral and the right one objectWidth + lateral. At
        // lateral 0.6 and width 0.5 the left gives -0.1, so the right is examined, and its 1.1
        // exceeds the limit of 1.
        StepAt(*piece, row.lateral, row.objectWidth);
        EXPECT_EQ(!leftFor.empty(), row.leaves);
        engine::DestroyImmediate(ship);
    }
}

TEST_F(EdgeTest, BarrierDampsForwardSpeedOnlyBeyondThreeTenths) {
    struct Row {
        const char* name;
        float lateral;
        float forward;
    };
    // Left barrier at the centre line (leftWidth 0) and objectWidth 0.3: overshoot 0.3 − lateral.
    const std::vector<Row> rows{{"overshoot exactly 0.3 keeps the forward speed", 0.0f, 10.0f},
                                {"overshoot 0.31 scrapes 5 % off", -0.01f, 9.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 0.0f, 5.0f, true);
        // At lateral -0.01 the overshoot is 0.31, and the forward speed drops from 10 to 10 × 0.95
        // = 9.5; at exactly 0.3 it stays at 10.
        StepAt(*piece, row.lateral, 0.3f, {2.0f, 0.0f, 10.0f});
        EXPECT_NEAR(body->Velocity().z, row.forward, 1e-4f);
        // Touching the barrier keeps 0.4 of the sideways speed, then grip removes it all.
        EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-6f);
        EXPECT_TRUE(leftFor.empty());
        engine::DestroyImmediate(ship);
    }
}

TEST_F(EdgeTest, OnTheLeftOnlyTheLeftEdgeIsExamined) {
    // Both sides overshoot; the right side (no barrier, 1.4 past) would leave the track if it were looked at.
    auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 0.1f, 0.1f, false);
    for (const auto& point : piece->curvePoints) {
        point->hasLeftBarriers = true;
    }
    // The ship sits right of the centre line, yet its left overshoot is 1 - 0.5 - 0.1 = 0.4, which
    // is enough for the left edge to be handled and the right one to be passed over.
    StepAt(*piece, 0.5f, 1.0f);
    EXPECT_TRUE(leftFor.empty());
    Steps(1);
    // The left barrier pushed the ship to the right (+x).
    EXPECT_GT(body->Velocity().x, 0.0f);
}

TEST_F(EdgeTest, SidewaysDriftIsKeptOnIceAndWhileColliding) {
    auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 5.0f, 5.0f);
    StepAt(*piece, 0.0f, 0.6f, {3.0f, 0.0f, 10.0f});
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-6f);
    // The flag belongs to this follower, so the second update is called directly; StepAt would
    // replace the ship and lose it.
    follower->IsSliding = true;
    body->SetVelocity({3.0f, 0.0f, 10.0f});
    follower->FixedUpdate();
    EXPECT_NEAR(body->Velocity().x, 3.0f, 1e-5f);
}

TEST_F(EdgeTest, AreaTypesUseExclusiveZoneBounds) {
    auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 5.0f, 5.0f);
    // The two numbers are the extents to the left and right of the centre line, so Boost covers -2
    // to 3 and Ice 0 to 4, ends excluded. Hence lateral 0 is Boost alone and 3 is Ice alone. The
    // ship stands at z = 5, on the segment that begins at this point.
    piece->curvePoints[0]->collisionZones().push_back({CollisionZone::AreaType::Boost, 2.0f, 3.0f});
    piece->curvePoints[0]->collisionZones().push_back({CollisionZone::AreaType::Ice, 0.0f, 4.0f});
    struct Row {
        float lateral;
        std::vector<CollisionZone::AreaType> types;
    };
    using enum CollisionZone::AreaType;
    const std::vector<Row> rows{{-2.0f, {}},          {-1.99f, {Boost}}, {0.0f, {Boost}},
                                {0.5f, {Boost, Ice}}, {3.0f, {Ice}},     {4.0f, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lateral);
        StepAt(*piece, row.lateral, 0.6f);
        EXPECT_EQ(follower->GetAreaTypes(), row.types);
        engine::DestroyImmediate(ship);
    }
}

TEST_F(EdgeTest, ShipTakingOffFromAZonedPieceEndLeavesItsZonesBehind) {
    // Boost and ice all along a piece that ends in a jump: the zones hold on the piece, not in the air.
    auto landing = StraightPiece({0, -20, 60}, 3, 10.0f, 5.0f, 5.0f);
    auto jumpPiece = StraightPiece({0, 0, 0}, 3, 10.0f, 5.0f, 5.0f);
    jumpPiece->jumpChildrenDefinitions = std::vector<CurveDefinition*>{landing.get()};
    for (const auto& point : jumpPiece->curvePoints) {
        point->collisionZones().push_back({CollisionZone::AreaType::Boost, 5.0f, 5.0f});
        point->collisionZones().push_back({CollisionZone::AreaType::Ice, 5.0f, 5.0f});
    }
    StepAt(*jumpPiece, 0.0f, 0.6f);
    using enum CollisionZone::AreaType;
    EXPECT_EQ(follower->GetAreaTypes(), (std::vector<CollisionZone::AreaType>{Boost, Ice}));
    // The last point is at z = 20, so the next update finds no curve point. The area types read
    // before the move must be cleared by that same update, not kept from the last zone.
    MoveTo({0.0f, 1.0f, 20.5f});
    follower->FixedUpdate();
    ASSERT_EQ(leftFor.size(), 1u) << "past the end of the piece the ship takes off";
    EXPECT_EQ(follower->GetCurrentCurvePoint(), nullptr);
    EXPECT_TRUE(follower->GetAreaTypes().empty());
}

TEST_F(CurveFollowTest, ShipUnderThrottleRidesAtHeightAndStaysLevel) {
    // Long enough for the whole run: 60 points span 590, while a force of 60000 on a mass of 1000
    // covers at most 480 in 4 seconds from rest.
    auto piece = StraightPiece({0, 0, 0}, 60, 10.0f, 6.0f, 6.0f);
    Follow(*piece, {1.0f, 3.0f, 2.0f});
    ship->AddComponent<Thruster>()->force = 60000.0f;
    SimulateSeconds(4.0f);
    EXPECT_NEAR(follower->GetHeightAboveTrack(), 1.0f, 0.05f);
    EXPECT_NEAR(follower->GetLateralPosition(), 1.0f, 0.05f);
    EXPECT_NEAR(Vector3::Dot(ship->transform().Up(), Vector3::Up()), 1.0f, 1e-3f);
    EXPECT_GT(body->Velocity().z, 20.0f);
    EXPECT_TRUE(leftFor.empty());
}

TEST_F(CurveFollowTest, BarriersHoldAShipDrivenIntoThemAndTurnItAway) {
    auto piece = StraightPiece({0, 0, 0}, 60, 10.0f, 3.0f, 3.0f);
    Follow(*piece, {0.0f, 1.0f, 2.0f});
    // Nose 30° to the left, into the left barrier, with nobody steering.
    ship->transform().SetRotation(engine::Quaternion::AngleAxis(-30.0f, Vector3::Up()));
    ship->AddComponent<Thruster>()->force = 60000.0f;
    float widest = 0.0f;
    float firstContactTurn = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        widest = std::max(widest, std::fabs(follower->GetLateralPosition()));
        // The left edge is at -3, so contact is taken to begin once the ship's centre passes -2.4.
        // The turn is sampled one step later, and the zero test stops it being sampled again once
        // a turn has been recorded.
        if (firstContactTurn == 0.0f && follower->GetLateralPosition() < -3.0f + 0.6f) {
            Steps(1);
            firstContactTurn = body->AngularVelocity().y;
        }
    }
    EXPECT_TRUE(leftFor.empty());
    // The centre may pass the edge by less than 0.6, so the barrier can give a little but not let
    // the ship through.
    EXPECT_LT(widest, 3.0f + 0.6f);
    // Turned to the right, along the barrier.
    EXPECT_GT(firstContactTurn, 0.0f);
}

TEST_F(CurveFollowTest, ShipFacingBackwardsIsSwungRound) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 6.0f, 6.0f);
    Follow(*piece, {0.0f, 1.0f, 20.0f});
    ship->transform().SetRotation(engine::Quaternion::AngleAxis(170.0f, Vector3::Up()));
    SimulateSeconds(2.0f);
    // Turned until it no longer faces against the track; lining up with it is the driver's part.
    EXPECT_GT(Vector3::Dot(ship->transform().Forward(), Vector3::Forward()), -0.05f);
    // The ship starts at 170°, where the dot product is about -0.98. The two bounds place the
    // final heading between roughly 60° and 93° from the track direction, so a correction that
    // lined the ship up fully would fail here.
    EXPECT_LT(Vector3::Dot(ship->transform().Forward(), Vector3::Forward()), 0.5f);
}

} // namespace
} // namespace ship::testing
