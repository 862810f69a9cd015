/*
 * Runs CameraController in the fixture's loop and measures where the camera ends up and how wide
 * it sees. SetTarget comes first: it assigns the viewport and places the camera 6 behind and 1.5
 * above the target, the pose later checks are measured from. Boost, shake and doom then change the
 * view over frames, so the tests count frames of 1/60 s against the expected durations. The shake
 * is a separate component whose offset the camera reads and limits.
 */
#include "ShipFixture.h"

#include <engine/math/Quaternion.h>
#include <engine/render/Camera.h>
#include <ship/CameraController.h>
#include <ship/CarController.h>
#include <ship/ObjectShake.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ship::testing {
namespace {

using engine::Vector3;
using engine::ViewportRect;

class CameraTest : public ShipFixture {
protected:
    // The shake is told not to move the object itself: the camera takes its offset and adds it to
    // the follow position, with a limit on the drop.
    CameraController& MakeCamera() {
        engine::GameObject* object = engine::GameObject::Create("camera");
        object->tag = "MainCamera";
        object->AddComponent<engine::Camera>();
        object->AddComponent<ObjectShake>()->directlyAffectPosition = false;
        return *object->AddComponent<CameraController>();
    }
    // Sixty frames make one second; the counts in the tests below are to be read that way.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame(1.0f / 60.0f);
        }
    }
};

TEST_F(CameraTest, ViewportFollowsTheNumberOfLocalPlayers) {
    struct Row {
        int carNumber;
        int totalCars;
        ViewportRect rect;
    };
    const std::vector<Row> rows{
        {0, 1, {0.0f, 0.0f, 1.0f, 1.0f}}, {0, 2, {0.0f, 0.0f, 0.5f, 1.0f}}, {1, 2, {0.5f, 0.0f, 0.5f, 1.0f}},
        {0, 3, {0.0f, 0.5f, 0.5f, 0.5f}}, {1, 3, {0.5f, 0.5f, 0.5f, 0.5f}}, {2, 3, {0.0f, 0.0f, 0.5f, 0.5f}},
        {3, 4, {0.5f, 0.0f, 0.5f, 0.5f}},
    };
    engine::GameObject* target = engine::GameObject::Create("target");
    target->transform().SetPosition({0.0f, 0.0f, 10.0f});
    for (const Row& row : rows) {
        // Packs both numbers into one trace: car 2 of 3 shows as 23.
        SCOPED_TRACE(row.carNumber * 10 + row.totalCars);
        CameraController& camera = MakeCamera();
        camera.SetTarget(&target->transform(), row.carNumber, row.totalCars);
        EXPECT_EQ(camera.GetComponent<engine::Camera>()->rect, row.rect);
        // Placed at once behind and above the target.
        const Vector3 placed = camera.transform().Position();
        // The target stands at z = 10, so 6 behind it is 4. No frame has run yet, so SetTarget
        // itself must do the placing.
        EXPECT_NEAR(placed.z, 4.0f, 1e-5f);
        EXPECT_NEAR(placed.y, 1.5f, 1e-5f);
        engine::DestroyImmediate(&camera.gameObject());
    }
}

TEST_F(CameraTest, BoostWidensTheViewInHalfASecondAndNarrowsItInOne) {
    auto piece = StraightPiece({0, 0, 0}, 300, 10.0f, 8.0f, 8.0f);
    CameraController& camera = MakeCamera();
    CarController* car = MakeRaceShip();
    InitShip(*car, *piece, {0.0f, 1.0f, 5.0f}, true);
    camera.SetTarget(&car->transform(), 0, 1);
    car->StartRace();
    // A quota boost is refused during the first lap, so one lap has to be completed first.
    car->OnLapCompleted();
    car->UseQuotaBoost();
    // 15 frames are 0.25 s, half of the half-second widening.
    Frames(15);
    EXPECT_NEAR(camera.BoostLerpFraction(), 0.5f, 0.04f);
    Frames(15);
    EXPECT_NEAR(camera.BoostLerpFraction(), 1.0f, 1e-6f);
    EXPECT_NEAR(camera.GetComponent<engine::Camera>()->fieldOfView, 100.0f, 1e-3f);
    // Held at full for the rest of the 1.3 s.
    Frames(45);
    // 75 frames have passed, 1.25 s of the 1.3 s.
    EXPECT_TRUE(car->GetIsBoosting());
    EXPECT_NEAR(camera.BoostLerpFraction(), 1.0f, 1e-6f);
    // Three frames bring the boost to its end at 78, and 30 more are half of the one-second
    // narrowing.
    Frames(3 + 30);
    EXPECT_FALSE(car->GetIsBoosting());
    EXPECT_NEAR(camera.BoostLerpFraction(), 0.5f, 0.05f);
    // Together with the 30 before, 63 frames: just past the full second.
    Frames(33);
    EXPECT_NEAR(camera.BoostLerpFraction(), 0.0f, 1e-6f);
    EXPECT_NEAR(camera.GetComponent<engine::Camera>()->fieldOfView, 65.0f, 1e-3f);
}

TEST_F(CameraTest, WideningCurveIsMonotonic) {
    CameraController& camera = MakeCamera();
    float previous = camera.EvaluateFOVLerpCurve(0.0f);
    EXPECT_EQ(previous, 0.0f);
    for (int i = 1; i <= 100; ++i) {
        const float value = camera.EvaluateFOVLerpCurve(static_cast<float>(i) / 100.0f);
        EXPECT_GE(value, previous);
        previous = value;
    }
    // The ends are compared exactly, since a curve ending short of 1 would never reach the full
    // widening.
    EXPECT_EQ(previous, 1.0f);
}

TEST_F(CameraTest, ShakeNeverDropsTheCameraMoreThanEightTenths) {
    engine::GameObject* target = engine::GameObject::Create("target");
    CameraController& camera = MakeCamera();
    camera.SetTarget(&target->transform(), 0, 1);
    auto* shake = camera.GetComponent<ObjectShake>();
    // With neither spring nor damping nothing pulls the kick back, so the offset grows past the
    // limit.
    shake->springConst = 0.0f;
    shake->dampingConst = 0.0f;
    shake->AddForce({0.3f, -30.0f, 0.0f});
    // The second 1/60 s frame holds the first physics step.
    Frames(2);
    // The raw offset must lie beyond the limit, or the check below would say nothing about
    // limiting.
    ASSERT_LT(shake->GetPosition().y, -0.8f);
    const engine::Quaternion rotation = camera.transform().Rotation();
    // Rebuilds the pose without shake from the camera's own rotation. The target is at the origin,
    // so no target position needs adding.
    const Vector3 unshaken = -(rotation * Vector3::Forward()) * 6.0f + (rotation * Vector3::Up()) * 1.5f;
    // The conjugate undoes the camera's rotation and gives the offset in its own axes, where the
    // limit applies.
    const Vector3 offset = rotation.Conjugate() * (camera.transform().Position() - unshaken);
    EXPECT_NEAR(offset.y, -0.8f, 1e-4f);
    // Sideways shake passes through unchanged; the limit is for the drop alone.
    EXPECT_NEAR(offset.x, shake->GetPosition().x, 1e-4f);
}

TEST_F(CameraTest, ShakeKickDiesAwayQuickly) {
    engine::GameObject* object = engine::GameObject::Create("shaken");
    auto* shake = object->AddComponent<ObjectShake>();
    shake->AddForce({0.0f, -1.0f, 0.0f});
    float largest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        largest = std::max(largest, shake->GetPosition().Magnitude());
    }
    // Guards the ratio below: a kick that moved nothing would also count as having died away.
    EXPECT_GT(largest, 0.1f);
    Steps(15);
    EXPECT_LT(shake->GetPosition().Magnitude(), 0.05f * largest);
    // Left at its default, the shake writes its offset straight into the object's local position.
    EXPECT_EQ(object->transform().LocalPosition(), shake->GetPosition());
}

TEST_F(CameraTest, TheViewTurnsSmoothlyWithAShipSpinningRoundAFullTurn) {
    // 2 rad/s is about 1.9° a frame at 60 frames a second; on the way round the physics writes the ship's
    // rotation with the opposite sign at some headings.
    engine::GameObject* ship = engine::GameObject::Create("ship");
    ShipBody::AddBody(*ship);
    auto* body = ship->GetComponent<engine::Rigidbody>();
    // Without gravity and angular drag, the turn rate is the one set in the loop.
    body->SetUseGravity(false);
    body->SetAngularDrag(0.0f);
    CameraController& camera = MakeCamera();
    camera.SetTarget(&ship->transform(), 0, 1);
    Frames(10);
    float largestTurn = 0.0f;
    for (int frame = 0; frame < 400; ++frame) {
        const Vector3 before = camera.transform().Forward();
        // Set again before each frame to hold the rate. 400 frames at 2 rad/s are about 13.3 rad,
        // a little over two full turns, so the headings where the sign flips are crossed more than
        // once.
        body->SetAngularVelocity({0.0f, 2.0f, 0.0f});
        Frames(1);
        largestTurn = std::max(largestTurn, Vector3::Angle(before, camera.transform().Forward()));
    }
    // Leaves some room over 1.9° for the smoothing. Blending the long way round after a sign flip
    // would show up as a far larger turn.
    EXPECT_LT(largestTurn, 2.5f);
}

TEST_F(CameraTest, DoomPullsTheCameraBackAndTheResetRestoresIt) {
    engine::GameObject* target = engine::GameObject::Create("target");
    CameraController& camera = MakeCamera();
    camera.SetTarget(&target->transform(), 0, 1);
    camera.SetDoomStart();
    // Two frames more than a second, enough for the pull back from 6 to 30 to finish.
    Frames(62);
    EXPECT_NEAR(camera.distance, 30.0f, 1e-3f);
    camera.SetDoomEnd();
    // Compared without running a frame: the reset is immediate and not eased.
    EXPECT_EQ(camera.distance, 6.0f);
}

} // namespace
} // namespace ship::testing
