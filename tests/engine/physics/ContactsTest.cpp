/*
 * Steps small physics scenes and checks which contact events reach which objects, and when. A test
 * builds colliders and bodies through the fixture, adds a ContactLog to the objects that should
 * hear something, advances the world by steps or seconds, and then reads the recorded entries with
 * their kind, step, speed and other collider. The scenes cover landing, passing through triggers,
 * layer filtering, compound bodies, copied templates and destruction from inside a hook. Filtering
 * tests load the game's layer matrix before they step the world.
 */
#include "PhysicsFixture.h"

#include <engine/core/ComponentRegistry.h>

#include <cmath>

namespace engine {
namespace {

using ContactsTest = PhysicsFixture;

TEST_F(ContactsTest, AFallingBodyLandsWithItsImpactSpeedThenLeaves) {
    GameObject* ground = Box("ground", {0, 0, 0}, {10, 1, 10});
    auto* groundLog = ground->AddComponent<ContactLog>();
    // The crate's underside starts at 5.5 - 0.5 = 5 and the ground's top is at 0.5, which makes
    // the drop 4.5.
    GameObject* crate = Box("crate", {0, 5.5f, 0}, {1, 1, 1});
    Rigidbody* body = Body(crate, 1.0f, true);
    auto* crateLog = crate->AddComponent<ContactLog>();

    // The fall takes about 0.96 s, so the rest of the time shows that settling on the ground
    // reports no second enter and no exit.
    SimulateSeconds(3.0f);
    ASSERT_EQ(crateLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(crateLog->Count("CollisionExit"), 0);
    // Dropped 4.5 onto the ground: √(2 · 9.81 · 4.5) ≈ 9.4, give or take a step of fall.
    const auto* landing = crateLog->First("CollisionEnter");
    EXPECT_NEAR(landing->speed, std::sqrt(2.0f * 9.81f * 4.5f), 0.3f);
    EXPECT_EQ(landing->other, ground->GetComponent<BoxCollider>());
    ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(groundLog->First("CollisionEnter")->other, crate->GetComponent<BoxCollider>());
    // Both sides must be told the same impact speed, whichever of them was moving.
    EXPECT_NEAR(groundLog->First("CollisionEnter")->speed, landing->speed, 1e-4f);
    // It rests on the ground instead of sinking through it.
    EXPECT_NEAR(crate->transform().Position().y, 1.0f, 0.05f);

    // With gravity off the crate keeps its 5 per second and rises about 2.5 in half a second, well
    // clear of the ground.
    body->SetUseGravity(false);
    body->SetVelocity({0.0f, 5.0f, 0.0f});
    SimulateSeconds(0.5f);
    EXPECT_EQ(crateLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(crateLog->Count("CollisionExit"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit"), 1);
}

TEST_F(ContactsTest, PassingThroughATriggerReportsEnterOnceStayEveryStepInsideAndExitOnce) {
    GameObject* gate = Box("gate", {0, 0, 0}, {4, 4, 2}, true);
    auto* gateLog = gate->AddComponent<ContactLog>();
    // The ship touches the gate when its centre is at z = -1.25 and leaves it at 1.25, so at speed
    // 5 it is inside from about 0.35 s to 0.85 s.
    GameObject* ship = Box("ship", {0, 0, -3}, {0.5f, 0.5f, 0.5f});
    Rigidbody* body = Body(ship);
    body->SetVelocity({0.0f, 0.0f, 5.0f});
    auto* shipLog = ship->AddComponent<ContactLog>();

    SimulateSeconds(2.0f);
    for (const ContactLog* log : {shipLog, gateLog}) {
        ASSERT_EQ(log->Count("TriggerEnter"), 1);
        ASSERT_EQ(log->Count("TriggerExit"), 1);
        int enterStep = log->First("TriggerEnter")->step;
        int exitStep = log->First("TriggerExit")->step;
        // Overlapping for (2 + 0.5) / 5 = 0.5 s, about 25 steps; a stay on every one of them.
        EXPECT_NEAR(exitStep - enterStep, 25, 1);
        // Stay starts on the step of the enter and stops before the step of the exit: entering on
        // step 18 and leaving on step 43 gives stays 18 to 42, which is 25.
        EXPECT_EQ(log->Count("TriggerStay"), exitStep - enterStep);
        int expected = enterStep;
        for (const auto& entry : log->entries) {
            if (entry.kind == "TriggerStay") {
                // Consecutive step numbers rule out both a gap and a doubled stay, which the count
                // alone could hide.
                EXPECT_EQ(entry.step, expected++);
            }
        }
        EXPECT_EQ(log->Count("CollisionEnter"), 0);
    }
    EXPECT_EQ(shipLog->First("TriggerEnter")->other, gate->GetComponent<BoxCollider>());
    // A trigger never blocks.
    EXPECT_NEAR(body->Velocity().z, 5.0f, 1e-5f);
}

// A trigger reports the shapes it really overlaps, not those whose bounds it overlaps: a ball by the
// corner of a box and a box turned 45° beside another box have meeting bounds and no overlap.
TEST_F(ContactsTest, ATriggerMeetsWhatItsShapeOverlaps) {
    enum class Shape { Ball, Cube };
    struct Row {
        const char* name;
        Shape trigger;
        Shape visitor;
        Vector3 position;
        float turn; // degrees about the z axis
        bool meets;
    };
    // Balls have radius 1 and cubes half-size 1. A ball at (1.8, 1.8) is 0.8 * √2 ≈ 1.13 from the
    // corner at (1, 1) and misses; at 1.6 the distance is 0.85 and it meets. A cube turned 45°
    // reaches 1 along the diagonal and the upright one √2, together 2.41: centres 2.2 * √2 ≈ 3.11
    // apart miss, while 1.6 * √2 ≈ 2.26 meet.
    const Row rows[] = {
        {"balls 1.9 apart", Shape::Ball, Shape::Ball, {1.9f, 0, 0}, 0, true},
        {"balls 2.1 apart", Shape::Ball, Shape::Ball, {2.1f, 0, 0}, 0, false},
        {"ball against a face", Shape::Cube, Shape::Ball, {1.9f, 0.5f, 0}, 0, true},
        {"ball by a corner", Shape::Cube, Shape::Ball, {1.8f, 1.8f, 0}, 0, false},
        {"ball over a corner", Shape::Cube, Shape::Ball, {1.6f, 1.6f, 0}, 0, true},
        {"cube on a ball", Shape::Ball, Shape::Cube, {0, 1.9f, 0}, 0, true},
        {"cubes side by side", Shape::Cube, Shape::Cube, {1.9f, 0.3f, 0.2f}, 0, true},
        {"cubes apart", Shape::Cube, Shape::Cube, {2.1f, 0, 0}, 0, false},
        {"turned cube beside a corner", Shape::Cube, Shape::Cube, {2.2f, 2.2f, 0}, 45, false},
        {"turned cube over a corner", Shape::Cube, Shape::Cube, {1.6f, 1.6f, 0}, 45, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto make = [](const char* name, Shape shape, bool trigger) {
            GameObject* object = GameObject::Create(name);
            if (shape == Shape::Cube) {
                auto* box = object->AddComponent<BoxCollider>();
                box->SetSize({2, 2, 2});
                box->SetIsTrigger(trigger);
            } else {
                auto* ball = object->AddComponent<SphereCollider>();
                ball->SetRadius(1.0f);
                ball->SetIsTrigger(trigger);
            }
            return object;
        };
        GameObject* trigger = make("trigger", row.trigger, true);
        GameObject* visitor = make("visitor", row.visitor, false);
        visitor->transform().SetPosition(row.position);
        visitor->transform().SetRotation(Quaternion::AngleAxis(row.turn, Vector3::Forward()));
        // Just the visitor gets a body; the trigger stays static. Nothing moves, so one step
        // decides the row.
        Body(visitor);
        auto* log = visitor->AddComponent<ContactLog>();
        Steps(1);
        EXPECT_EQ(log->Count("TriggerEnter"), row.meets ? 1 : 0);
        // Both objects must be gone before the next row, whose shapes are built at the same place
        // and would meet them.
        DestroyImmediate(trigger);
        DestroyImmediate(visitor);
    }
}

TEST_F(ContactsTest, TheLayerMatrixDecidesWhichShipsReportTrackBoxes) {
    UseGameLayerMatrix();
    struct Case {
        const char* layer;
        bool reports;
    };
    for (const Case& row : {Case{"RaceCarFree", true}, Case{"RaceCarTrack", false}}) {
        SCOPED_TRACE(row.layer);
        GameObject* box = Box("boxCollider", {0, 0, 0}, {4, 5, 4}, true);
        box->SetLayer(Layers::NameToLayer("TrackCarCollision"));
        // The ship's nose starts at z = -2.75, short of the box at -2. At speed 10 it enters after
        // about 0.075 s and is out again after 0.725 s, so one second covers the whole passage.
        GameObject* ship = Box("ship", {0, 0, -4}, {1.2f, 0.5f, 2.5f});
        ship->SetLayer(Layers::NameToLayer(row.layer));
        Body(ship)->SetVelocity({0.0f, 0.0f, 10.0f});
        auto* shipLog = ship->AddComponent<ContactLog>();
        auto* boxLog = box->AddComponent<ContactLog>();
        SimulateSeconds(1.0f);
        EXPECT_EQ(shipLog->Count("TriggerEnter"), row.reports ? 1 : 0);
        EXPECT_EQ(boxLog->Count("TriggerEnter"), row.reports ? 1 : 0);
        // A filtered pair must report nothing at all, not merely skip the enter.
        EXPECT_EQ(shipLog->entries.empty(), !row.reports);
        DestroyImmediate(box);
        DestroyImmediate(ship);
    }
}

TEST_F(ContactsTest, AShipThatLeavesTheTrackLayerInsideABoxReportsEnteringIt) {
    UseGameLayerMatrix();
    GameObject* box = Box("boxCollider", {0, 0, 0}, {4, 5, 4}, true);
    box->SetLayer(Layers::NameToLayer("TrackCarCollision"));
    GameObject* ship = GameObject::Create("ship");
    // The collider sits on a child while the body and the log sit on the root, so the events have
    // to travel from the hull up to the ship.
    GameObject* hull = Box("hull", {0, 0, 0}, {1.2f, 0.5f, 2.5f}, false, &ship->transform());
    Body(ship);
    ship->SetLayer(Layers::NameToLayer("RaceCarTrack"));
    // The hull's layer is the one that matters for filtering, as it carries the collider; the root
    // is set along with it.
    hull->SetLayer(Layers::NameToLayer("RaceCarTrack"));
    auto* shipLog = ship->AddComponent<ContactLog>();
    Steps(5);
    EXPECT_TRUE(shipLog->entries.empty());

    // Nothing moves here. The layer change alone must make the pair be tested again on the next
    // step.
    ship->SetLayer(Layers::NameToLayer("RaceCarFree"));
    hull->SetLayer(Layers::NameToLayer("RaceCarFree"));
    Steps(1);
    EXPECT_EQ(shipLog->Count("TriggerEnter"), 1);
    // And back on the track: the pair is gone without the ship leaving the box.
    ship->SetLayer(Layers::NameToLayer("RaceCarTrack"));
    hull->SetLayer(Layers::NameToLayer("RaceCarTrack"));
    Steps(3);
    EXPECT_EQ(shipLog->Count("TriggerExit"), 1);
    // The one stay belongs to the step of the enter; the three steps after the change back add
    // none.
    EXPECT_EQ(shipLog->Count("TriggerStay"), 1);
}

TEST_F(ContactsTest, EachColliderOfACompoundIsFilteredByItsOwnLayer) {
    UseGameLayerMatrix();
    GameObject* box = Box("boxCollider", {0, 0, 0}, {4, 5, 4}, true);
    box->SetLayer(Layers::NameToLayer("TrackCarCollision"));
    // The root's sensor is in the free layer, the hull below it still in the track layer.
    GameObject* ship = Box("ship", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    ship->SetLayer(Layers::NameToLayer("RaceCarFree"));
    GameObject* hull = Box("hull", {0, 0, 0}, {1.2f, 0.5f, 2.5f}, false, &ship->transform());
    hull->SetLayer(Layers::NameToLayer("RaceCarTrack"));
    // One body on the root takes in both the root's sensor and the child's hull, although their
    // layers differ.
    Body(ship);
    auto* boxLog = box->AddComponent<ContactLog>();
    Steps(2);
    // Both colliders overlap the box, so a second enter would mean that the hull had been filtered
    // by the root's layer.
    ASSERT_EQ(boxLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(boxLog->First("TriggerEnter")->other, ship->GetComponent<BoxCollider>());
}

TEST_F(ContactsTest, CollidersOfARemovedBodyBecomeStatic) {
    GameObject* ship = GameObject::Create("ship");
    GameObject* hull = Box("hull", {0, 0, 0}, {1, 1, 1}, false, &ship->transform());
    Rigidbody* body = Body(ship);
    Steps(1);
    EXPECT_EQ(hull->GetComponent<BoxCollider>()->AttachedRigidbody(), body);
    EXPECT_EQ(physics.BodyCount(), 1);
    // Destroys the component alone; the ship and its hull stay in the scene.
    DestroyImmediate(body);
    Steps(1);
    EXPECT_EQ(hull->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    // The count is still 1 because the hull now stands in the world as a static body in place of
    // the removed one.
    EXPECT_EQ(physics.BodyCount(), 1);
    // A ball dropped on it now lands on the static hull.
    GameObject* ball = GameObject::Create("ball");
    // The ball falls from 3 onto the hull's top at 0.5 and comes to rest with its centre at 1.0,
    // half a unit above it.
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>();
    Body(ball, 1.0f, true);
    auto* ballLog = ball->AddComponent<ContactLog>();
    SimulateSeconds(1.5f);
    EXPECT_EQ(ballLog->Count("CollisionEnter"), 1);
    EXPECT_NEAR(ball->transform().Position().y, 1.0f, 0.05f);
}

TEST_F(ContactsTest, AKinematicCompoundTellsWhichPieceWasEntered) {
    // Two track pieces, each a kinematic body holding a chain of trigger boxes on child objects; the body
    // is added after its boxes, as the track builder does.
    GameObject* pieces[2];
    ContactLog* pieceLogs[2];
    for (int p = 0; p < 2; ++p) {
        pieces[p] = GameObject::Create(p == 0 ? "pieceA" : "pieceB");
        GameObject* holder = GameObject::Create("collision holder", &pieces[p]->transform());
        for (int i = 0; i < 5; ++i) {
            // Each box is 2 deep and they stand 2 apart, so they touch without a gap: piece A
            // covers z = -1 to 9 and piece B 9 to 19.
            Box("boxCollider", {0.0f, 0.0f, 10.0f * p + 2.0f * i}, {6, 5, 2}, true, &holder->transform());
        }
        auto* body = Body(pieces[p]);
        body->SetIsKinematic(true);
        body->SetCollisionDetection(Rigidbody::CollisionDetectionMode::Continuous);
        pieceLogs[p] = pieces[p]->AddComponent<ContactLog>();
    }
    GameObject* ship = Box("ship", {0, 0, -4}, {1.2f, 0.5f, 2.5f});
    Body(ship)->SetVelocity({0.0f, 0.0f, 10.0f});
    auto* shipLog = ship->AddComponent<ContactLog>();

    // After 0.6 s the ship's centre is at z = 2 and its nose at 3.25, several boxes into A but far
    // from B.
    SimulateSeconds(0.6f); // into piece A only (its boxes end at z = 9)
    // At least one and not exactly one, because the piece hears an enter for each of its boxes the
    // ship has reached.
    ASSERT_GE(pieceLogs[0]->Count("TriggerEnter"), 1);
    EXPECT_EQ(pieceLogs[1]->Count("TriggerEnter"), 0);
    EXPECT_EQ(pieceLogs[0]->First("TriggerEnter")->other, ship->GetComponent<BoxCollider>());
    // By 3 s in all the centre is at z = 26 and the tail at 24.75, so every box has been left
    // again.
    SimulateSeconds(2.4f); // out past the end of piece B (z = 19)
    ASSERT_GE(pieceLogs[1]->Count("TriggerEnter"), 1);
    EXPECT_GT(pieceLogs[1]->First("TriggerEnter")->step, pieceLogs[0]->First("TriggerEnter")->step);
    // The ship hears every box, each naming the piece it belongs to.
    for (const auto& entry : shipLog->entries) {
        // The other collider is a single box; its attached body is what leads back to the piece.
        Rigidbody* piece = entry.other->AttachedRigidbody();
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(piece == pieces[0]->GetComponent<Rigidbody>() || piece == pieces[1]->GetComponent<Rigidbody>());
    }
    // Two pieces of five boxes each: touching neighbours are still entered and left one by one.
    EXPECT_EQ(shipLog->Count("TriggerEnter"), 10);
    EXPECT_EQ(shipLog->Count("TriggerExit"), 10);
    // The body's own object hears the contacts of all its boxes.
    EXPECT_EQ(pieceLogs[0]->Count("TriggerEnter") + pieceLogs[1]->Count("TriggerEnter"), 10);
}

// A static trigger, a kinematic trigger and a static solid box share one place. With no dynamic
// body among them, the overlap must stay silent.
TEST_F(ContactsTest, StaticAndKinematicCollidersDoNotReportEachOther) {
    GameObject* pad = Box("pad", {0, 0, 0}, {2, 2, 2}, true);
    auto* padLog = pad->AddComponent<ContactLog>();
    GameObject* piece = Box("piece", {0, 0, 0}, {2, 2, 2}, true);
    Body(piece)->SetIsKinematic(true);
    Box("wall", {0, 0, 0}, {2, 2, 2});
    SimulateSeconds(0.2f);
    EXPECT_TRUE(padLog->entries.empty());
}

TEST_F(ContactsTest, AnInstantiatedTemplateKeepsItsBodyAndColliderSettings) {
    GameObject* prefab = GameObject::CreateTemplate("ContinuousCar");
    auto* body = prefab->AddComponent<Rigidbody>();
    body->SetMass(1000.0f);
    body->SetDrag(0.5f);
    body->SetUseGravity(false);
    body->SetMaxAngularVelocity(3.0f);
    body->SetCollisionDetection(Rigidbody::CollisionDetectionMode::Continuous);
    // The box goes on a child so that the copy has to carry over the hierarchy as well as the
    // root's own components.
    GameObject* hull = GameObject::Create("hull", &prefab->transform());
    auto* box = hull->AddComponent<BoxCollider>();
    box->SetSize({1.2f, 0.5f, 2.5f});
    box->SetCenter({0.0f, 0.25f, 0.0f});
    auto* sphere = prefab->AddComponent<SphereCollider>();
    sphere->SetRadius(2.0f);
    sphere->SetIsTrigger(true);

    GameObject* ship = Instantiate(*prefab, Vector3{0, 10, 0}, Quaternion::Identity());
    auto* copy = ship->GetComponent<Rigidbody>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->Mass(), 1000.0f);
    EXPECT_FLOAT_EQ(copy->Drag(), 0.5f);
    EXPECT_FALSE(copy->UseGravity());
    EXPECT_FLOAT_EQ(copy->MaxAngularVelocity(), 3.0f);
    EXPECT_EQ(copy->CollisionDetection(), Rigidbody::CollisionDetectionMode::Continuous);
    auto* copiedBox = ship->GetComponentInChildren<BoxCollider>();
    ASSERT_NE(copiedBox, nullptr);
    EXPECT_EQ(copiedBox->Size(), (Vector3{1.2f, 0.5f, 2.5f}));
    EXPECT_EQ(copiedBox->Center(), (Vector3{0.0f, 0.25f, 0.0f}));
    // The copied box must belong to the copy's body, not to the one on the template.
    EXPECT_EQ(copiedBox->AttachedRigidbody(), copy);
    auto* copiedSphere = ship->GetComponent<SphereCollider>();
    ASSERT_NE(copiedSphere, nullptr);
    EXPECT_FLOAT_EQ(copiedSphere->Radius(), 2.0f);
    EXPECT_TRUE(copiedSphere->IsTrigger());

    // The copy takes part in the world: its trigger sphere finds a pickup 1.5 away.
    GameObject* pickup = Box("pickup", {1.5f, 10, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto* pickupLog = pickup->AddComponent<ContactLog>();
    Steps(1);
    EXPECT_EQ(pickupLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(pickupLog->First("TriggerEnter")->other, copiedSphere);
    EXPECT_TRUE(prefab->GetComponent<Rigidbody>()->Velocity() == Vector3::Zero());
}

TEST_F(ContactsTest, AHookMayDestroyWhatItTouches) {
    // Removes the other object from inside the hook, while the physics is still handing out the
    // contacts of that step.
    struct Collector : Component {
        int collected = 0;
        void OnTriggerEnter(Collider& other) override {
            ++collected;
            DestroyImmediate(&other.gameObject());
        }
    };
    GameObject* ship = Box("ship", {0, 0, 0}, {1, 1, 1});
    Body(ship);
    auto* collector = ship->AddComponent<Collector>();
    // The pickup has a log of its own, so the destroyed object was itself due an event for this
    // contact. The pointer dangles once the pickup is gone and must not be read.
    auto* pickupLog = Box("pickup", {0, 0, 0}, {1, 1, 1}, true)->AddComponent<ContactLog>();
    (void)pickupLog;
    // Overlaps the ship as well, so two objects can be destroyed in the same round of events.
    Box("bomb", {0.2f, 0, 0}, {1, 1, 1}, true);
    Steps(3);
    // Exactly 2 after three steps: destroying the first object must not lose the second one's
    // event, and neither may be reported again.
    EXPECT_EQ(collector->collected, 2);
    // The bodies of both destroyed objects have left the world, and the ship's remains.
    EXPECT_EQ(physics.BodyCount(), 1);
}

} // namespace
} // namespace engine
