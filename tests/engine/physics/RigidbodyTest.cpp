/*
 * Checks how a Rigidbody turns forces, torques, drag, gravity, moves and bad input into motion.
 * The tests make a box with a body, act on it, run fixed steps of 0.02 s and compare velocity or
 * pose with values worked out by hand. Body switches off angular drag and, unless asked, gravity,
 * so the expected numbers need no correction for either. Tests that loop over cases destroy their
 * object at the end of each round, because the next box is created in the same place.
 */
#include "PhysicsFixture.h"

#include <engine/log/Log.h>

#include <functional>
#include <limits>

namespace engine {
namespace {

using ForceMode = Rigidbody::ForceMode;

// The tolerance holds for each axis by itself, not for the distance between the vectors. Failures
// are reported at these lines, so looping callers name their row with SCOPED_TRACE.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Pushes its body every fixed step, as the ship drivers do.
struct Thruster : Component {
    Vector3 acceleration;
    void FixedUpdate() override {
        // Needs a Rigidbody on the same object. Acceleration mode leaves mass out, so a heavy body
        // is pushed as fast as a light one.
        GetComponent<Rigidbody>()->AddForce(acceleration, Rigidbody::ForceMode::Acceleration);
    }
};

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, EachForceModeChangesVelocityByItsAmountInOneStep) {
    struct Case {
        const char* name;
        ForceMode mode;
        bool relative;
        Vector3 expected; // for a force (10, 0, −4) on mass 2 at dt 0.02
    };
    // Along x, Force gives 10 / 2 · 0.02 = 0.1 and Acceleration 10 · 0.02 = 0.2, while Impulse
    // gives 10 / 2 = 5 and VelocityChange the full 10, both without the time step. The relative
    // rows first turn (10, 0, −4) into (−4, 0, −10); the impulse then halves it.
    const Case cases[] = {
        {"Force", ForceMode::Force, false, {0.1f, 0.0f, -0.04f}},
        {"Acceleration", ForceMode::Acceleration, false, {0.2f, 0.0f, -0.08f}},
        {"Impulse", ForceMode::Impulse, false, {5.0f, 0.0f, -2.0f}},
        {"VelocityChange", ForceMode::VelocityChange, false, {10.0f, 0.0f, -4.0f}},
        // Turned 90° about y, the body's +x is the world's −z and its +z the world's +x.
        {"relative Impulse", ForceMode::Impulse, true, {-2.0f, 0.0f, -5.0f}},
        {"relative VelocityChange", ForceMode::VelocityChange, true, {-4.0f, 0.0f, -10.0f}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        GameObject* object = Box(row.name, {0, 0, 0}, {1, 1, 1});
        object->transform().SetRotation(Quaternion::AngleAxis(row.relative ? 90.0f : 0.0f, Vector3::Up()));
        Rigidbody* body = Body(object, 2.0f);
        Steps(1);
        if (row.relative) {
            body->AddRelativeForce({10.0f, 0.0f, -4.0f}, row.mode);
        } else {
            body->AddForce({10.0f, 0.0f, -4.0f}, row.mode);
        }
        Steps(1);
        ExpectNear(body->Velocity(), row.expected, 1e-4f);
        Steps(1);
        ExpectNear(body->Velocity(), row.expected, 1e-4f); // applied once, not every step
        DestroyImmediate(object);
    }
}

TEST_F(RigidbodyTest, TorquesGoThroughTheInverseInertiaAboutTheBodysOwnAxes) {
    // A 1 × 2 × 3 box of mass 12: inertia about its own x is 12/12 · (2² + 3²) = 13.
    GameObject* object = Box("spinner", {0, 0, 0}, {1, 2, 3});
    // The turn sets the body's axes apart from the world's. With inertias of 13, 10 and 5 about x,
    // y and z, an impulse of 26 put through the wrong one would give 2.6 or 5.2 rad/s instead of
    // 2.
    Quaternion turned = Quaternion::AngleAxis(90.0f, Vector3::Forward());
    object->transform().SetRotation(turned);
    Rigidbody* body = Body(object, 12.0f);
    body->SetMaxAngularVelocity(100.0f);
    Steps(1);

    body->AddRelativeTorque({26.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    Steps(1);
    // About the body's own x, which now lies along the world's +y: 26 / 13 = 2 rad/s.
    ExpectNear(body->AngularVelocity(), turned * Vector3{2.0f, 0.0f, 0.0f}, 1e-3f);

    // Without angular drag the last spin would carry on and add to the next result, so each part
    // starts from rest.
    body->SetAngularVelocity(Vector3::Zero());
    body->AddTorque(turned * Vector3{1300.0f, 0.0f, 0.0f}, ForceMode::Force);
    Steps(1);
    ExpectNear(body->AngularVelocity(), turned * Vector3{2.0f, 0.0f, 0.0f}, 1e-3f); // 1300 / 13 · 0.02

    body->SetAngularVelocity(Vector3::Zero());
    // Divided by the inertia of 5 about z, this would come out as 0.6 instead of 3.
    body->AddTorque({0.0f, 0.0f, 3.0f}, ForceMode::VelocityChange);
    Steps(1);
    ExpectNear(body->AngularVelocity(), {0.0f, 0.0f, 3.0f}, 1e-4f); // no inertia in this mode
}

TEST_F(RigidbodyTest, ForceAtAPointPushesAndTurns) {
    GameObject* object = Box("pushed", {0, 0, 0}, {1, 1, 1});
    Rigidbody* body = Body(object, 6.0f); // a unit cube of mass 6 has inertia 1 about every axis
    body->SetMaxAngularVelocity(100.0f);
    Steps(1);
    // The box sits at the origin, so the point is also the lever arm. The centre gains 6 / 6 = 1
    // along z, just as if the push had gone through it.
    body->AddForceAtPosition({0.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    Steps(1);
    ExpectNear(body->Velocity(), {0.0f, 0.0f, 1.0f}, 1e-4f);
    // (1, 0, 0) × (0, 0, 6) = (0, −6, 0): a push on the right side, forward, turns the nose left.
    ExpectNear(body->AngularVelocity(), {0.0f, -6.0f, 0.0f}, 1e-3f);
}

TEST_F(RigidbodyTest, AngularVelocityIsClampedToTheMaximum) {
    GameObject* object = Box("spinner", {0, 0, 0}, {1, 1, 1});
    Rigidbody* body = Body(object, 1.0f);
    EXPECT_FLOAT_EQ(body->MaxAngularVelocity(), 7.0f);
    Steps(1);
    body->AddTorque({0.0f, 1000.0f, 0.0f}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(body->AngularVelocity().Magnitude(), 7.0f, 1e-4f);
    body->SetMaxAngularVelocity(20.0f);
    // A higher limit does not speed the body up by itself; it takes another torque to go from 7 to
    // 20.
    body->AddTorque({0.0f, 1000.0f, 0.0f}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(body->AngularVelocity().Magnitude(), 20.0f, 1e-4f);
    // The body really turns at that rate: 20 rad/s for one step is 0.4 rad about +y.
    Quaternion before = object->transform().Rotation();
    Steps(1);
    // Angle is compared in degrees: 0.4 rad is about 22.9°.
    EXPECT_NEAR(Quaternion::Angle(before, object->transform().Rotation()), 0.4f * Mathf::Rad2Deg, 0.05f);
}

TEST_F(RigidbodyTest, TopSpeedIsAccelerationOverDragAndGrowsSmoothlyAsDragFalls) {
    float previousTopSpeed = 0.0f;
    // Must run from high drag to low, since each top speed is required to beat the one before:
    // 2.5, 5, 10, then 20.
    for (float drag : {4.0f, 2.0f, 1.0f, 0.5f}) {
        SCOPED_TRACE(drag);
        GameObject* object = Box("ship", {0, 0, 0}, {1, 1, 1});
        Rigidbody* body = Body(object, 1000.0f);
        body->SetDrag(drag);
        object->AddComponent<Thruster>()->acceleration = {0.0f, 0.0f, 10.0f};
        // Long enough to settle even at drag 0.5, where the speed closes in on its limit with a
        // time constant of 1 / 0.5 = 2 s, so 30 s is 15 of them.
        SimulateSeconds(30.0f);
        float topSpeed = body->Velocity().z;
        // The tolerance is one percent of the expected speed, so ±0.025 at drag 4 and ±0.2 at drag
        // 0.5.
        EXPECT_NEAR(topSpeed, 10.0f / drag, 0.01f * 10.0f / drag);
        EXPECT_GT(topSpeed, previousTopSpeed);
        previousTopSpeed = topSpeed;
        DestroyImmediate(object);
    }
}

TEST_F(RigidbodyTest, GravityPullsOnlyBodiesThatUseIt) {
    Rigidbody* falling = Body(Box("falling", {0, 100, 0}, {1, 1, 1}), 5.0f, true);
    Rigidbody* floating = Body(Box("floating", {10, 100, 0}, {1, 1, 1}), 5.0f, false);
    SimulateSeconds(1.0f);
    EXPECT_NEAR(falling->Velocity().y, -9.81f, 1e-3f);
    // Velocity is updated before position, so 50 steps fall 9.81 · 0.02² · (1 + 2 + … + 50) = 9.81
    // · 0.0004 · 1275 ≈ 5.003. That is the textbook 4.905 times 1.02.
    EXPECT_NEAR(falling->Position().y, 100.0f - 0.5f * 9.81f * 1.02f, 0.01f); // semi-implicit steps
    EXPECT_EQ(floating->Velocity(), Vector3::Zero());
    EXPECT_EQ(floating->Position().y, 100.0f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndIgnoreForces) {
    GameObject* object = Box("piece", {0, 0, 0}, {1, 1, 1});
    Rigidbody* body = Body(object, 1.0f, true);
    // Set before the push, and on a body that uses gravity, so a velocity of exactly zero at the
    // end shows that neither got through.
    body->SetIsKinematic(true);
    body->AddForce({100.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    object->transform().SetPosition({3.0f, 4.0f, 5.0f});
    SimulateSeconds(0.5f);
    EXPECT_EQ(object->transform().Position(), (Vector3{3.0f, 4.0f, 5.0f}));
    EXPECT_EQ(body->Velocity(), Vector3::Zero());
}

TEST_F(RigidbodyTest, PhysicsMovesTakeEffectAtTheNextStepAndTeleportsAtOnce) {
    GameObject* object = Box("ship", {0, 0, 0}, {1, 1, 1});
    Rigidbody* body = Body(object);
    body->SetVelocity({0.0f, 0.0f, 10.0f});
    Steps(1);
    Quaternion turned = Quaternion::AngleAxis(30.0f, Vector3::Up());
    body->MoveRotation(turned);
    EXPECT_EQ(body->Rotation(), Quaternion::Identity()); // still the old pose until the step
    Steps(1);
    EXPECT_NEAR(Quaternion::Angle(body->Rotation(), turned), 0.0f, 1e-3f);
    // A teleport through the Transform keeps the velocity (the doom sequence sets both itself).
    object->transform().SetPosition({50.0f, 0.0f, 0.0f});
    EXPECT_EQ(body->Position(), (Vector3{50.0f, 0.0f, 0.0f}));
    Steps(1);
    EXPECT_NEAR(body->Position().x, 50.0f, 1e-4f);
    // The teleport put z back to 0, dropping the 0.4 travelled in two steps, so only this step's
    // 10 · 0.02 remains.
    EXPECT_NEAR(body->Position().z, 0.2f, 1e-4f);
    EXPECT_NEAR(body->Velocity().z, 10.0f, 1e-4f);
}

TEST_F(RigidbodyTest, NonFiniteValuesAreRefusedWithAnErrorAndLeaveTheBodyUnchanged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> apply;
    };
    // One bad component is enough to refuse the whole call. The force and the point of
    // AddForceAtPosition have a row each, as either can be the bad one.
    const Case cases[] = {
        {"AddForce NaN",
         [&](Rigidbody& b) {
             b.AddForce({nan, 0, 0});
         }},
        {"AddForce inf impulse",
         [&](Rigidbody& b) {
             b.AddForce({0, inf, 0}, ForceMode::Impulse);
         }},
        {"AddRelativeForce",
         [&](Rigidbody& b) {
             b.AddRelativeForce({0, 0, -inf});
         }},
        {"AddTorque",
         [&](Rigidbody& b) {
             b.AddTorque({nan, nan, nan});
         }},
        {"AddRelativeTorque",
         [&](Rigidbody& b) {
             b.AddRelativeTorque({0, inf, 0});
         }},
        {"AddForceAtPosition force",
         [&](Rigidbody& b) {
             b.AddForceAtPosition({nan, 0, 0}, {1, 0, 0});
         }},
        {"AddForceAtPosition point",
         [&](Rigidbody& b) {
             b.AddForceAtPosition({1, 0, 0}, {inf, 0, 0});
         }},
        {"SetVelocity",
         [&](Rigidbody& b) {
             b.SetVelocity({0, nan, 0});
         }},
        {"SetAngularVelocity",
         [&](Rigidbody& b) {
             b.SetAngularVelocity({inf, 0, 0});
         }},
        {"SetPosition",
         [&](Rigidbody& b) {
             b.SetPosition({nan, 0, 0});
         }},
        {"MoveRotation",
         [&](Rigidbody& b) {
             b.MoveRotation({nan, 0, 0, 1});
         }},
        {"SetMass", [&](Rigidbody& b) { b.SetMass(inf); }},
        {"SetDrag", [&](Rigidbody& b) { b.SetDrag(nan); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        GameObject* object = Box("ship", {1, 2, 3}, {1, 1, 1});
        Rigidbody* body = Body(object, 2.0f);
        // A known motion makes side effects visible: a refused call must neither stop the body nor
        // throw away its speed.
        body->SetVelocity({0.0f, 0.0f, 1.0f});
        Steps(1);
        Vector3 position = body->Position();
        // Starts after the setup step, so the count covers the refused call alone. Exactly one
        // line is wanted, even from a call that leads to both a push and a turn.
        LogCapture capture;
        row.apply(*body);
        EXPECT_EQ(capture.Count(Log::Level::Error, "refused"), 1);
        Steps(1);
        ExpectNear(body->Velocity(), {0.0f, 0.0f, 1.0f}, 1e-6f);
        EXPECT_EQ(body->AngularVelocity(), Vector3::Zero());
        // The body still moves on as before, by 1 · 0.02 along z.
        ExpectNear(body->Position(), position + Vector3{0.0f, 0.0f, 0.02f}, 1e-5f);
        EXPECT_FLOAT_EQ(body->Mass(), 2.0f);
        EXPECT_TRUE(body->Rotation().IsFinite());
        DestroyImmediate(object);
    }
}

TEST_F(RigidbodyTest, ANonFiniteTransformIsNotHandedToTheSolver) {
    GameObject* object = Box("ship", {1, 2, 3}, {1, 1, 1});
    Body(object);
    Steps(1);
    LogCapture capture;
    // Unlike the Rigidbody setters above, this write goes through the Transform, and the error is
    // looked for after the next step. That step must also put back the last finite position;
    // without velocity or gravity it is exactly (1, 2, 3).
    object->transform().SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    Steps(1);
    EXPECT_EQ(capture.Count(Log::Level::Error, "non-finite"), 1);
    EXPECT_EQ(object->transform().Position(), (Vector3{1, 2, 3}));
}

} // namespace
} // namespace engine
