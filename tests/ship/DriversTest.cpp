/*
 * Checks how ships are driven: the force applier's steering, braking, throttle and boost, the AI's
 * swerving and lapping, and the free-flight controller's placing and choice of exit. The applier
 * tests build a player ship through Applier, feed AddInputForces by hand and compare the body's
 * motion with closed formulas. The swerve test calls the FixedUpdate methods itself in a fixed
 * order, whereas the lap test runs the whole frame loop. Tests own their track pieces through
 * shared pointers, while the child lists that link pieces hold raw ones.
 */
#include "ShipFixture.h"

#include <curves/FormulaicCurveUtils.h>
#include <engine/math/Mathf.h>
#include <engine/math/Random.h>
#include <engine/physics/Rigidbody.h>
#include <ship/AICarController.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>
#include <ship/NaturalCarController.h>
#include <ship/PlayerInputController.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ship::testing {
namespace {

using curves::CurveDefinition;
using engine::Rigidbody;
using engine::Vector3;

class DriversTest : public ShipFixture {
protected:
    // Puts a new player ship at z = 5 on the piece and points car and body at it. A second call
    // replaces both pointers but does not remove the earlier ship, so a test that loops has to
    // destroy it.
    GenericInputController& Applier(CurveDefinition& piece) {
        car = MakeRaceShip();
        InitShip(*car, piece, {0.0f, 1.0f, 5.0f}, true);
        body = car->GetComponent<Rigidbody>();
        return *car->GetGenericInputController();
    }
    // Null until Applier has run; the AI and free-flight tests keep their ships in locals instead.
    CarController* car = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(DriversTest, BrakingCoastsAndLeansIntoTheTurn) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    GenericInputController& applier = Applier(*piece);
    body->SetVelocity({0.0f, 0.0f, 20.0f});
    // Braking straight: no throttle at all, the drag alone slows the ship.
    for (int i = 0; i < 10; ++i) {
        applier.AddInputForces(0.0f, 0.0f, 1.2f, true);
        physics.Step();
    }
    const float drag = body->Drag();
    // Drag divides the speed by 1 + drag × 0.02 in every step, hence the tenth power. With a drag
    // of 0.8, 20 would fall to 20 / 1.016^10, about 17.06. Throttle leaking through the brake
    // would leave the ship faster than this.
    EXPECT_NEAR(body->Velocity().z, 20.0f / std::pow(1.0f + drag * 0.02f, 10.0f), 1e-3f);
    EXPECT_NEAR(applier.GetSmoothedBrakingTilt(), 0.0f, 1e-6f);

    // Braking with full steering: 1.5 times the steering target, and the model leans by 5 × steering.
    for (int i = 0; i < 200; ++i) {
        // The smoothing advances with the call itself, so 200 calls settle it without a physics
        // step between them.
        applier.AddInputForces(1.0f, 0.0f, 1.2f, true);
    }
    // Full steering settles at 4.6, so braking gives 6.9 and the lean below comes to 34.5.
    EXPECT_NEAR(applier.steeringAxis, 1.5f * 4.6f, 1e-3f);
    EXPECT_NEAR(applier.GetSmoothedBrakingTilt(), 5.0f * applier.steeringAxis, 1e-3f);
    // Letting go of the brake lets the lean decay to nothing.
    for (int i = 0; i < 60; ++i) {
        applier.AddInputForces(1.0f, 0.0f, 1.2f, false);
    }
    EXPECT_NEAR(applier.GetSmoothedBrakingTilt(), 0.0f, 1e-4f);
    EXPECT_NEAR(applier.steeringAxis, 4.6f, 1e-3f);
}

TEST_F(DriversTest, OnIceTheSteeringTorqueIsATenthAndTheModelLeans) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    std::vector<float> turn;
    for (bool ice : {false, true}) {
        SCOPED_TRACE(ice);
        GenericInputController& applier = Applier(*piece);
        car->GetCurveFollowController()->SetEnabled(false);
        // Set by hand with the follower switched off, so that the two passes differ in this flag
        // alone.
        car->GetCurveFollowController()->IsSliding = ice;
        applier.steeringAxis = 2.0f;
        // An input of 2 / 4.6 has 2.0 as its steering target, which is where steeringAxis already
        // stands. Smoothing therefore has nothing to change, and both passes turn with the same
        // steering.
        applier.AddInputForces(2.0f / 4.6f, 0.0f, 0.0f, false);
        physics.Step();
        turn.push_back(body->AngularVelocity().y);
        EXPECT_NEAR(applier.GetSmoothedBrakingTilt(), ice ? 0.5f * 5.0f * 2.0f : 0.0f, 1e-4f);
        // Removes this pass's ship before the next one is placed on the same spot. The turn rate
        // has been copied out by then, since body points into the destroyed ship.
        engine::DestroyImmediate(&car->gameObject());
    }
    // The ratio below means something only if the ship turned at all off the ice, so a zero
    // divisor ends the test here.
    ASSERT_GT(turn[0], 0.0f);
    EXPECT_NEAR(turn[1] / turn[0], 0.1f, 1e-3f);
}

TEST_F(DriversTest, ThrottleAndSpeedStatGiveTheIntendedTopSpeed) {
    // The player's throttle (1.2, skill 1) on a 200-speed, 100-acceleration hull tops out at
    // 72000 / (1000 × 0.8) = 90 units/s.
    auto piece = StraightPiece({0, 0, 0}, 300, 10.0f, 8.0f, 8.0f);
    GenericInputController& applier = Applier(*piece);
    EXPECT_NEAR(applier.kAccelerationForce, 60000.0f, 1e-2f);
    // Speed closes in on 90 exponentially, with a time constant of 1 / 0.8 = 1.25 s, so 1000 steps
    // of 0.02 s leave no visible gap. Even 20 s at 90 covers 1800 units, well within the 2990 of
    // the piece.
    for (int i = 0; i < 1000; ++i) {
        // The force has to be added again before each step, because a step uses up what was added.
        applier.AddInputForces(0.0f, 0.0f, 1.2f, false);
        Steps(1);
    }
    EXPECT_NEAR(body->Velocity().z, 90.0f, 1.0f);
}

TEST_F(DriversTest, BoostKicksBySkillTimesBoostStat) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    GenericInputController& applier = Applier(*piece);
    applier.Boost();
    physics.Step();
    // The kick is 1.2 × 20 = 24 units/s, and the same step then applies drag once: about 23.6 for
    // a drag of 0.8.
    EXPECT_NEAR(body->Velocity().z, 1.2f * 20.0f / (1.0f + body->Drag() * 0.02f), 1e-3f);
}

TEST_F(DriversTest, AISteersRoundASlowerShipJustAhead) {
    // The other ship's place is relative to the AI ship, which sits at lateral 0 and 20 along at
    // speed 20. That makes 5 slower and 40 faster. A negative expectedShift is a swerve to the
    // left.
    struct Row {
        const char* name;
        float otherLateral;
        float otherAhead;
        float otherSpeed;
        float expectedShift;
    };
    // The steering input is 5 × the steering sum, so one avoided ship moves it by ∓0.5.
    const std::vector<Row> rows{
        {"slower ship ahead, a little to the right: steer left", 0.5f, 6.0f, 5.0f, -0.5f},
        {"slower ship ahead, a little to the left: steer right", -0.5f, 6.0f, 5.0f, 0.5f},
        {"faster ship ahead: no swerve", 0.5f, 6.0f, 40.0f, 0.0f},
        {"slower ship beyond the sweep: no swerve", 0.5f, 14.0f, 5.0f, 0.0f},
        {"slower ship off to the side: no swerve", 4.0f, 6.0f, 5.0f, 0.0f},
    };
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 8.0f, 8.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<float> inputs;
        // The first pass measures the AI alone, the second with the other ship present. Taking the
        // difference cancels whatever steering the AI would have chosen anyway.
        for (bool withOther : {false, true}) {
            // Both passes start from the same seed, and the AI ship is made and set up before the
            // other one, so it draws the same random numbers each time.
            engine::Random::Seed(5);
            CarController* ai = MakeRaceShip("ai");
            InitShip(*ai, *piece, {0.0f, 1.0f, 20.0f}, false);
            ai->StartRace();
            CarController* other = nullptr;
            if (withOther) {
                other = MakeRaceShip("other");
                InitShip(*other, *piece, {row.otherLateral, 1.0f, 20.0f + row.otherAhead}, false);
                other->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, row.otherSpeed});
                other->GetCurveFollowController()->FixedUpdate();
            }
            ai->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 20.0f});
            // The frame loop is not run here. Both followers are updated by hand before the AI, so
            // its decision rests on the positions and speeds just set.
            ai->GetCurveFollowController()->FixedUpdate();
            ai->GetAICarController()->FixedUpdate();
            inputs.push_back(ai->GetAICarController()->GetLastSteeringInput());
            engine::DestroyImmediate(&ai->gameObject());
            if (other != nullptr) {
                engine::DestroyImmediate(&other->gameObject());
            }
        }
        EXPECT_NEAR(inputs[1] - inputs[0], row.expectedShift, 1e-4f);
    }
}

// A closed circle of radius `radius`, one piece that continues into itself and starts the lap.
curves::CurveDefinitionPtr Circle(float radius, float width) {
    const int count = 120;
    std::vector<curves::CurvePoint> points;
    for (int i = 0; i < count; ++i) {
        // Dividing by count rather than count - 1 leaves the last point one step short of the
        // first, at 357 degrees. The link from the piece to itself closes that gap without a
        // doubled point.
        const float angle = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(count);
        // Anticlockwise seen from above in the left-handed frame: the track turns left.
        const Vector3 position{radius - radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
        // The derivative of the position by the angle, divided by the radius, which makes it unit
        // length.
        const Vector3 tangent{std::sin(angle), 0.0f, std::cos(angle)};
        // The distances go in as zeros, unlike in StraightPiece, and are left to the helper calls
        // below.
        points.emplace_back(0.0f, position, tangent, Vector3::Up(), width, width, 0.0f, true, true, 0.0f);
    }
    auto piece = std::make_shared<CurveDefinition>();
    piece->curvePoints = curves::ShareCurvePointBatch(std::move(points));
    curves::FormulaicCurveUtils::GenerateCumulativeDistance(piece->curvePoints);
    curves::FormulaicCurveUtils::GenerateSideTangents(piece->curvePoints);
    curves::FormulaicCurveUtils::GenerateRacingLine(*piece);
    piece->isStartSegment = true;
    // A raw pointer, so the piece does not keep itself alive; the caller must hold the returned
    // pointer while ships race on it.
    piece->childCurveDefinitions.push_back(piece.get());
    // StraightPiece numbers its pieces from 1001 upwards, so 77 cannot clash with them.
    piece->Uid = 77;
    return piece;
}

TEST_F(DriversTest, AIDriversLapABendingTrackWithoutLeavingIt) {
    auto track = Circle(120.0f, 9.0f);
    std::vector<CarController*> cars;
    for (int i = 0; i < 4; ++i) {
        CarController* ai = MakeRaceShip();
        // Laterals of -4, -1.5, 1 and 3.5 fit within the 9 units to either side, and the ships
        // start 6 apart along the track.
        InitShip(*ai, *track, {-4.0f + 2.5f * static_cast<float>(i), 1.0f, 2.0f + 6.0f * static_cast<float>(i)}, false);
        ai->StartRace();
        cars.push_back(ai);
    }
    // One lap is 2π × 120, about 754 units, so 40 seconds leave room for more than one at the
    // speeds expected below.
    SimulateSeconds(40.0f);
    for (CarController* ai : cars) {
        SCOPED_TRACE(ai->GetLapCount());
        EXPECT_GE(ai->GetLapCount(), 2);
        EXPECT_GT(ai->GetSpeed(), 30.0f);
        EXPECT_EQ(ai->GetDoomCount(), 0);
        EXPECT_EQ(ai->GetCarMode(), CarController::CarMode::Track);
        EXPECT_TRUE(ai->transform().Position().IsFinite());
    }
}

TEST_F(DriversTest, FreeFlightControllerPlacesItselfAndCountsLapsOnNewPieces) {
    auto piece = StraightPiece({0, 0, 0}, 10, 10.0f, 5.0f, 5.0f);
    // Starts at z = 90, exactly where the ten points of the first piece end.
    auto next = StraightPiece({0, 0, 90}, 10, 10.0f, 5.0f, 5.0f);
    next->isStartSegment = true;
    engine::GameObject* object = engine::GameObject::Create("natural");
    ShipBody::AddBody(*object);
    auto* natural = object->AddComponent<NaturalCarController>();
    natural->Init(*piece, {1.0f, 1.0f, 0.0f}, false);
    EXPECT_EQ(object->transform().Position(), Vector3(1.0f, 1.0f, 0.0f));
    // Row 2 is 40 along; lateral 0.5 is 5 to the left (−x).
    const Vector3 start = natural->GetStartPosition(2, 0.5f);
    EXPECT_NEAR(start.z, 40.0f, 1e-4f);
    EXPECT_NEAR(start.x, -5.0f, 1e-4f);
    natural->SetNewTrack(*piece);
    EXPECT_EQ(natural->lapCount, 0) << "the piece already followed is ignored";
    natural->SetNewTrack(*next);
    EXPECT_EQ(natural->lapCount, 1);
    EXPECT_EQ(natural->GetLayerDist(), 0.0f);
    EXPECT_GE(natural->GetRandomAccOffset(), 0.8f);
    EXPECT_LE(natural->GetRandomAccOffset(), 1.1f);
    // The last argument of Init decides this: false adds no player input, while true for the
    // second ship below does.
    EXPECT_EQ(object->GetComponent<PlayerInputController>(), nullptr);

    engine::GameObject* player = engine::GameObject::Create("natural player");
    ShipBody::AddBody(*player);
    player->AddComponent<NaturalCarController>()->Init(*piece, {}, true);
    EXPECT_NE(player->GetComponent<PlayerInputController>(), nullptr) << "a player's ship is driven by its input";
}

TEST_F(DriversTest, FreeFlightControllerTakesTheExitItLiesOn) {
    // A fork at z = 20: exits 10 to the left (−x) and 10 to the right, each 4 wide to both sides.
    for (const float x : {-10.0f, 10.0f}) {
        SCOPED_TRACE(x);
        auto piece = StraightPiece({0, 0, 0}, 3, 10.0f, 20.0f, 20.0f);
        auto left = StraightPiece({-10, 0, 20}, 3, 10.0f, 4.0f, 4.0f);
        auto right = StraightPiece({10, 0, 20}, 3, 10.0f, 4.0f, 4.0f);
        piece->childCurveDefinitions = {left.get(), right.get()};
        engine::GameObject* object = engine::GameObject::Create("natural");
        ShipBody::AddBody(*object);
        auto* natural = object->AddComponent<NaturalCarController>();
        natural->Init(*piece, {x, 1.0f, 15.0f}, false);
        // One unit past the end of the piece. The chosen exit's first point is then nearer than
        // the fork's own last point, which lies 10 to the side.
        object->transform().SetPosition({x, 1.0f, 21.0f});
        const curves::CurvePoint* point = natural->GetClosestCurvePoint(false);
        // Compares addresses, so an equal point on another piece would not pass.
        EXPECT_EQ(point, (x < 0.0f ? left : right)->curvePoints.front().get());
        // The ship goes before the pieces, which are released when this pass ends.
        engine::DestroyImmediate(object);
    }
}

} // namespace
} // namespace ship::testing
