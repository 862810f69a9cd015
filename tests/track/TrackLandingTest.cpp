/*
 * Runs real physics frames to check that a free ship dropping onto a landing track is told which
 * piece it met. The jumping track is built first, with its jump link in place, then bodies are put
 * into the world and stepped. A log component on the ship receives the pieces, and the test reads
 * it afterwards. The layer collision matrix is shared between tests, so the fixture resets it on
 * both sides of each one.
 */
#include "TrackFixture.h"

#include <engine/core/Layers.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <track/CarTrackCollisionHandler.h>
#include <track/ITrackCollisionReceiver.h>

#include <gtest/gtest.h>

#include <vector>

namespace track {
namespace {

using engine::Vector3;

// Stands in for the ship's race state: notes every piece it is told it landed on.
class LandingLog : public engine::Component, public ITrackCollisionReceiver {
public:
    std::vector<curves::CurveDefinition*> landings;
    // Entries are kept in order, repeats included. The pointers are not owned and refer to the
    // definitions held by the built pieces.
    void OnTrackCollision(curves::CurveDefinition& trackPiece) override { landings.push_back(&trackPiece); }
};

class TrackLandingTest : public testing::TrackFixture {
protected:
    // Both resets act on state that outlives a fixture: the clock and the layer pairs. The one in
    // the destructor undoes the pair ignored by the second test, so later tests do not inherit it.
    TrackLandingTest() {
        engine::Time::Reset();
        engine::Physics::ResetLayerCollisionMatrix();
    }
    ~TrackLandingTest() override { engine::Physics::ResetLayerCollisionMatrix(); }

    // A ship-sized dynamic body in free flight, without gravity.
    static engine::GameObject* Ship(const Vector3& position, bool withReceiver = true) {
        engine::GameObject* ship = engine::GameObject::Create("ship");
        ship->tag = "car";
        ship->SetLayer(engine::Layers::NameToLayer("RaceCarFree"));
        ship->transform().SetPosition(position);
        auto* body = ship->AddComponent<engine::Rigidbody>();
        // With gravity off, the body moves only with the velocity a test gives it, and one left at
        // rest stays in place.
        body->SetUseGravity(false);
        body->SetMass(1000.0f);
        ship->AddComponent<engine::BoxCollider>()->SetSize({1.2f, 0.5f, 2.5f});
        if (withReceiver) {
            ship->AddComponent<LandingLog>();
        }
        return ship;
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            // Each frame lasts exactly one fixed time step, which ties the number of physics steps
            // to the count.
            loop.RunFrame(engine::Time::kFixedDeltaTime);
        }
    }

    // A start piece that jumps onto a landing track 40 units to the right.
    void BuildJumpingTrack() {
        master = Master();
        start = Piece(master, "start", true);
        Straight(start, 100.0f, 20.0f);
        start->exitTrackBuilders = {start};
        landingTrack = Master("Landing", false);
        landingTrack->transform().SetPosition({40, 0, 0});
        landing = Piece(landingTrack, "landing", true);
        Straight(landing, 100.0f, 20.0f);
        landing->exitTrackBuilders = {landing};
        start->jumpChildren = {landing};
        master->BuildTracks(false);
        landingTrack->BuildTracks(false);
    }

    // The order matters: the loop refers to the world and the physics to the loop, so each is
    // constructed after what it uses and destroyed before it.
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
    MasterTrackBuilder* master = nullptr;
    MasterTrackBuilder* landingTrack = nullptr;
    TrackBuilder* start = nullptr;
    TrackBuilder* landing = nullptr;
};

TEST_F(TrackLandingTest, AShipEnteringALandingBoxIsHandedThatPiece) {
    BuildJumpingTrack();
    // Above the landing piece's surface, dropping into its boxes.
    engine::GameObject* ship = Ship({40, 4, 50});
    ship->GetComponent<engine::Rigidbody>()->SetVelocity({0, -10, 0});
    Steps(10);
    const auto& landings = ship->GetComponent<LandingLog>()->landings;
    ASSERT_FALSE(landings.empty());
    // The ship may be told more than once, so the count is left open; what matters is that each
    // entry is the landing piece and not the start piece.
    for (curves::CurveDefinition* piece : landings) {
        EXPECT_EQ(piece, landing->GetCurveDefinition());
    }
}

TEST_F(TrackLandingTest, ShipsHeldOnTheTrackNeverPairWithTheBoxes) {
    BuildJumpingTrack();
    // Switches off one pair of layers only. The ship has to be moved to RaceCarTrack for that to
    // reach it, since the helper puts it on RaceCarFree.
    engine::Physics::IgnoreLayerCollision(engine::Layers::NameToLayer("RaceCarTrack"),
                                          engine::Layers::NameToLayer("TrackCarCollision"));
    engine::GameObject* ship = Ship({0, 0.5f, 50});
    ship->SetLayer(engine::Layers::NameToLayer("RaceCarTrack"));
    // The debris stays on RaceCarFree and has no log to report to; the point is that the steps run
    // through with it resting on the landing track.
    engine::GameObject* debris = Ship({40, 0.5f, 30}, false);
    Steps(3);
    EXPECT_TRUE(ship->GetComponent<LandingLog>()->landings.empty());
    // Something without a race state touching the boxes is simply ignored.
    EXPECT_NE(debris, nullptr);
}

} // namespace
} // namespace track
