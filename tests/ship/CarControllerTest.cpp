/*
 * Follows a ship through its modes and the race state kept beside them. A ship starts on a piece
 * in Track mode, goes Free when it leaves, and either lands on another piece or becomes Doomed
 * once it is more than 10 below the landing plane; after about a second a doomed ship is put back.
 * The tests spawn a ship on straight pieces, set its velocity or position by hand and advance
 * physics steps or whole frames, since the fall is noticed in the frame update. Laps, boosts, the
 * AI driver, sounds and shadow are checked through the same ship.
 */
#include "ShipFixture.h"

#include <engine/core/ComponentRegistry.h>
#include <engine/core/Layers.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Rigidbody.h>
#include <engine/render/MeshRenderer.h>
#include <ship/AICarController.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>
#include <ship/PlayerShip.h>
#include <ship/ShipInterfaces.h>

#include <gtest/gtest.h>

#include <numeric>

namespace ship::testing {
namespace {

using curves::CollisionZone;
using curves::CurveDefinition;
using engine::Rigidbody;
using engine::Vector3;
using Mode = CarController::CarMode;

class CarControllerTest : public ShipFixture {
protected:
    // Builds and initialises a ship and points `car` and `body` at it. A second call aims them at
    // the new ship and leaves the old one in the scene, so loops that need a clean scene destroy
    // it themselves.
    CarController& Spawn(CurveDefinition& piece, Vector3 position, bool player = false, int laps = 3) {
        car = MakeRaceShip();
        InitShip(*car, piece, position, player, laps);
        body = car->GetComponent<Rigidbody>();
        return *car;
    }
    int Layer() const { return car->gameObject().layer(); }

    // Not owned: the pointers are good until the ship's object is destroyed.
    CarController* car = nullptr;
    // Set by Spawn alone; a test that assigns `car` itself leaves this null.
    Rigidbody* body = nullptr;
};

// A jump: a 60-long take-off piece at height 20 whose end flies onto a landing piece 6 lower.
class JumpTest : public CarControllerTest {
protected:
    void SetUp() override {
        // Seven points 10 apart run from z = 0 to 60, and the landing piece starts at 70, which
        // leaves a gap of 10 to fly across.
        takeOff = StraightPiece({0, 20, 0}, 7, 10.0f, 6.0f, 6.0f);
        landing = StraightPiece({0, 14, 70}, 30, 10.0f, 8.0f, 8.0f);
        // Holds a plain pointer, while the fixture owns the landing piece for as long as the test
        // runs.
        takeOff->jumpChildrenDefinitions = std::vector<CurveDefinition*>{landing.get()};
    }
    // Landing boxes over the landing piece from z = 70 to `endZ`.
    void AddLandingBoxes(float endZ) {
        // With endZ = 100 the box is centred on z = 85 and 30 long, so it covers 70 to 100. In
        // height it reaches from 13.5 to 15.5, around the surface at 14.
        engine::GameObject* boxes = engine::GameObject::Create("landing boxes");
        boxes->SetLayer(ShipLayers::kTrackCarCollision);
        boxes->transform().SetPosition({0.0f, 14.5f, 0.5f * (70.0f + endZ)});
        auto* box = boxes->AddComponent<engine::BoxCollider>();
        box->SetSize({16.0f, 2.0f, endZ - 70.0f});
        // A trigger reports the touch without pushing the ship, so landing is left to the
        // controller.
        box->SetIsTrigger(true);
        boxes->AddComponent<LandingBox>()->piece = landing.get();
    }
    curves::CurveDefinitionPtr takeOff;
    curves::CurveDefinitionPtr landing;
};

TEST_F(JumpTest, ShipFlyingOffAJumpLandsOnTheLandingPiece) {
    // Makes the landing itself count as the start of a lap, which the lap count at the end relies
    // on.
    landing->isStartSegment = true;
    AddLandingBoxes(300.0f);
    Spawn(*takeOff, {0.0f, 21.0f, 30.0f});
    car->StartRace();
    body->SetVelocity({0.0f, 0.0f, 25.0f});
    bool flew = false;
    // The ship is already in Track mode before it takes off, so the loop may end on that mode only
    // after a flight was seen. 400 steps are the limit if it never lands.
    for (int i = 0; i < 400 && (car->GetCarMode() != Mode::Track || !flew); ++i) {
        Steps(1);
        // Looks at the first airborne step only: that is where the layer and gravity must already
        // have been switched.
        if (car->GetCarMode() == Mode::Free && !flew) {
            flew = true;
            EXPECT_EQ(Layer(), ShipLayers::kRaceCarFree);
            EXPECT_TRUE(body->UseGravity());
        }
    }
    ASSERT_TRUE(flew);
    EXPECT_EQ(car->GetCarMode(), Mode::Track);
    EXPECT_EQ(Layer(), engine::Layers::NameToLayer("RaceCarTrack"));
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(car->GetCurveFollowController()->GetCurrentCurveDefinition(), landing.get());
    // The follower has to be running again on the new piece, or the ship would sit in Track mode
    // without anything steering it.
    EXPECT_TRUE(car->GetCurveFollowController()->enabled());
    // The landing piece starts a lap.
    EXPECT_EQ(car->GetLapCount(), 1);
    EXPECT_EQ(car->GetDoomCount(), 0);
}

TEST_F(JumpTest, ShipFallingShortIsDoomedAndPutBackAfterOneSecond) {
    AddLandingBoxes(100.0f);
    Spawn(*takeOff, {0.0f, 21.0f, 59.0f});
    car->StartRace();
    // Nobody at the throttle and too slow to reach the landing boxes: it drops more than 10 below the
    // landing point's plane.
    car->GetAICarController()->SetEnabled(false);
    // Starts one unit before the edge at 5 units a second: it leaves the piece almost at once but
    // drops well below the boxes before crossing the gap.
    body->SetVelocity({0.0f, 0.0f, 5.0f});
    int frames = 0;
    // Whole frames and not bare physics steps, and capped at ten seconds so that a ship that is
    // never doomed fails the test instead of hanging it.
    while (car->GetCarMode() != Mode::Doomed && frames < 600) {
        loop.RunFrame(1.0f / 60.0f);
        ++frames;
    }
    ASSERT_EQ(car->GetCarMode(), Mode::Doomed);
    // The landing plane is at height 14, so doom begins below 4.
    EXPECT_LT(car->transform().Position().y, 14.0f - 10.0f);
    // 57 frames are 0.95 s, just short of the second.
    for (int i = 0; i < 57; ++i) {
        loop.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(car->GetCarMode(), Mode::Doomed);
    // Brings the total to 62 frames, about 1.03 s, so the put-back falls within these five.
    for (int i = 0; i < 5; ++i) {
        loop.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(car->GetCarMode(), Mode::Track);
    EXPECT_EQ(car->GetDoomCount(), 1);
    EXPECT_EQ(car->GetCurveFollowController()->GetCurrentCurveDefinition(), landing.get());
    // The first point of the landing piece; the tolerance allows for the frames the ship has
    // already moved since.
    EXPECT_LT(Vector3::Distance(car->transform().Position(), landing->curvePoints[0]->position), 1.5f);
    // Put on the surface itself, the hover spring lifts it to ride height.
    SimulateSeconds(1.0f);
    EXPECT_EQ(car->GetCarMode(), Mode::Track);
    EXPECT_NEAR(car->GetCurveFollowController()->GetHeightAboveTrack(), 1.0f, 0.1f);
}

TEST_F(JumpTest, DoomedShipTouchingATrackLandsAndIsStillPutOnTheLandingPoint) {
    AddLandingBoxes(100.0f);
    auto other = StraightPiece({0, -30, 0}, 30, 10.0f, 8.0f, 8.0f);
    Spawn(*takeOff, {0.0f, 21.0f, 59.0f});
    car->StartRace();
    // StartRace enables the driver, so switching it off has to come afterwards.
    car->GetAICarController()->SetEnabled(false);
    body->SetVelocity({0.0f, 0.0f, 5.0f});
    for (int frames = 0; frames < 600 && car->GetCarMode() != Mode::Doomed; ++frames) {
        loop.RunFrame(1.0f / 60.0f);
    }
    ASSERT_EQ(car->GetCarMode(), Mode::Doomed);
    // A piece below catches it before the second is up.
    car->OnTrackCollision(*other);
    // Touching a piece ends the doomed mode at once, but the put-back already under way is not
    // cancelled.
    EXPECT_EQ(car->GetCarMode(), Mode::Track);
    EXPECT_EQ(car->GetCurveFollowController()->GetCurrentCurveDefinition(), other.get());
    // Runs past the one-second delay counted from the doom.
    for (int i = 0; i < 62; ++i) {
        loop.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(car->GetDoomCount(), 1);
    // The pending put-back wins: the ship leaves the piece that caught it for the landing piece it
    // was meant to reach.
    EXPECT_EQ(car->GetCurveFollowController()->GetCurrentCurveDefinition(), landing.get());
    EXPECT_LT(Vector3::Distance(car->transform().Position(), landing->curvePoints[0]->position), 1.5f);
}

TEST_F(JumpTest, AShipKnockedOutInTheAirIsNeverLandedNorPutBack) {
    // The three orders in which a knock-out can meet a landing or a fall: before a touch, before
    // the fall below the plane, and after the fall has started the put-back.
    enum class Then { TouchesTheLandingPiece, FallsPastTheLandingPlane, WasAlreadyFallingPastIt };
    struct Row {
        const char* name;
        Then then;
    };
    const std::vector<Row> rows{{"touches the landing piece", Then::TouchesTheLandingPiece},
                                {"falls past the landing plane", Then::FallsPastTheLandingPlane},
                                {"was already being put back", Then::WasAlreadyFallingPastIt}};
    // Height 3.5, half a unit below the doom limit of 4.
    const Vector3 belowTheLanding{0.0f, 14.0f - 10.5f, 75.0f};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Spawn(*takeOff, {0.0f, 21.0f, 59.0f});
        car->StartRace();
        // Puts the ship into flight directly, without waiting for the physics to carry it over the
        // edge.
        car->OnLeaveTrack(*landing);
        if (row.then == Then::WasAlreadyFallingPastIt) {
            car->transform().SetPosition(belowTheLanding);
            // The height is checked in the frame update, so one frame has to pass before the mode
            // can change.
            loop.RunFrame(1.0f / 60.0f);
            ASSERT_EQ(car->GetCarMode(), Mode::Doomed);
        }
        // Comes after the doom in the third row and before the touch or the fall in the other two.
        car->HitByProjectile();
        if (row.then == Then::TouchesTheLandingPiece) {
            car->OnTrackCollision(*landing);
        } else if (row.then == Then::FallsPastTheLandingPlane) {
            car->transform().SetPosition(belowTheLanding);
        }
        // 1.5 s, longer than the one-second delay, so a put-back still pending would have happened
        // by now.
        for (int i = 0; i < 90; ++i) {
            loop.RunFrame(1.0f / 60.0f);
        }
        EXPECT_NE(car->GetCarMode(), Mode::Track);
        EXPECT_FALSE(car->GetCurveFollowController()->enabled()) << "knocked out for good";
        // The driver is gone altogether and not merely disabled, so code that asks for it after a
        // knock-out must expect null.
        EXPECT_EQ(car->GetAICarController(), nullptr);
        EXPECT_GT(Vector3::Distance(car->transform().Position(), landing->curvePoints[0]->position), 3.0f)
            << "not put back on the landing point";
        // Clears the ship away before the next row spawns one at the same spot.
        engine::DestroyImmediate(&car->gameObject());
    }
}

TEST_F(CarControllerTest, ShipOffAnEdgeWithoutJumpIsPutBackOnItsPieceWhereItFell) {
    auto piece = StraightPiece({0, 0, 0}, 80, 10.0f, 5.0f, 5.0f, false);
    // A start segment makes a wrongly counted lap visible: if the put-back were treated as a
    // landing, the lap count would go up.
    piece->isStartSegment = true;
    Spawn(*piece, {0.0f, 1.0f, 5.0f});
    car->StartRace();
    body->SetVelocity({0.0f, 0.0f, 30.0f});
    SimulateSeconds(2.0f);
    // The ship must be racing normally before the shove, or the fall measured below would have
    // another cause.
    ASSERT_EQ(car->GetCarMode(), Mode::Track);
    // Knock it two units past the barrier-less left edge.
    const Vector3 at = car->transform().Position();
    car->transform().SetPosition({-7.5f, at.y, at.z});
    const int shovedAt = car->GetCurveFollowController()->GetCurrentCPIndex();
    int fellAt = -1;
    float fellZ = 0.0f;
    for (int i = 0; i < 600 && car->GetDoomCount() == 0; ++i) {
        loop.RunFrame(1.0f / 60.0f);
        // Notes the index and position of the first airborne frame only; later frames would give
        // how far it drifted in the air.
        if (fellAt < 0 && car->GetCarMode() == Mode::Free) {
            fellAt = car->GetCurveFollowController()->GetCurrentCPIndex();
            fellZ = car->transform().Position().z;
        }
    }
    ASSERT_EQ(car->GetDoomCount(), 1);
    EXPECT_EQ(car->GetCarMode(), Mode::Track);
    EXPECT_EQ(car->GetCurveFollowController()->GetCurrentCurveDefinition(), piece.get());
    // Also fails if no airborne frame was seen, since `fellAt` is then still −1.
    EXPECT_GE(fellAt, shovedAt);
    EXPECT_EQ(car->GetCurveFollowController()->GetCurrentCPIndex(), fellAt);
    // At the start of the segment it fell from: never ahead of where it fell, at most one segment (plus
    // the step it was moving in) behind.
    const float putBackZ = car->transform().Position().z;
    EXPECT_LE(putBackZ, fellZ);
    EXPECT_GT(putBackZ, fellZ - 12.0f);
    // Being put back on the start piece is not a lap.
    EXPECT_EQ(car->GetLapCount(), 0);
    // The spot chosen must be one the ship can drive on from, not one it falls from again.
    SimulateSeconds(1.0f);
    EXPECT_EQ(car->GetCarMode(), Mode::Track);
}

TEST_F(CarControllerTest, RaceOverHandsThePlayersShipToExactlyOneAIDriver) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    Spawn(*piece, {0.0f, 1.0f, 5.0f}, true);
    // While the race runs, the player's ship has no AI driver at all.
    EXPECT_EQ(car->GetAICarController(), nullptr);
    car->SetRaceOver();
    AICarController* driver = car->GetAICarController();
    ASSERT_NE(driver, nullptr);
    // The end of the race may be announced twice. The second call must keep the driver it finds,
    // and a second component would mean two drivers steering one ship.
    car->SetRaceOver();
    EXPECT_EQ(car->GetAICarController(), driver);
    EXPECT_EQ(car->gameObject().GetComponents<AICarController>().size(), 1u);
}

// Stands in for the player's sound rig and keeps what the ship asked of it.
struct RecordingSounds : engine::Component, IShipSounds {
    // Levels in the order they were set; an empty list means the engine was never given one.
    std::vector<float> engineLevels;
    int boosts = 0;
    bool musicStarted = false;
    // Reflects the latest call: a later position other than 1 turns it back to false.
    void SetMusicParams(float position, float) override { musicStarted = position == 1.0f; }
    void SetEngineSoundLevel(float level) override { engineLevels.push_back(level); }
    void PlayBoost() override { ++boosts; }
    void PlayImpactSound(float) override {}
};

TEST_F(CarControllerTest, OnlyThePlayersShipHidesItsTrailsAndDrivesItsSoundRigOnceTheRaceStarts) {
    engine::ComponentRegistry::Instance().Register<RecordingSounds>("RecordingSounds");
    engine::Resources::RegisterTemplate("PlayerSounds", [] {
        engine::GameObject* rig = engine::GameObject::CreateTemplate("PlayerSounds");
        rig->AddComponent<RecordingSounds>();
        return rig;
    });
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    for (bool player : {false, true}) {
        SCOPED_TRACE(player);
        Spawn(*piece, {0.0f, 1.0f, 5.0f}, player);
        // Seen from behind, the player's own trails are off, while those of AI ships are on.
        EXPECT_EQ(car->Trails->activeSelf(), !player);
        auto* sounds = car->GetComponentInChildren<RecordingSounds>();
        EXPECT_EQ(car->GetComponent<PlayerShip>() != nullptr, player);
        EXPECT_EQ(sounds != nullptr, player);
        // An AI ship has no sound rig, and everything below uses `sounds` without a null check.
        if (!player) {
            continue;
        }
        // Half a second before StartRace: time passes and steps run, yet no level may be set.
        SimulateSeconds(0.5f);
        EXPECT_TRUE(sounds->engineLevels.empty()) << "silent on the grid";
        car->StartRace();
        EXPECT_TRUE(sounds->musicStarted);
        // A standing ship would give a level of zero, which says little about the scaling by
        // speed.
        body->SetVelocity({0.0f, 0.0f, 10.0f});
        Steps(1);
        ASSERT_FALSE(sounds->engineLevels.empty());
        // Uses the speed after the step, the same one the latest level was computed from.
        EXPECT_NEAR(sounds->engineLevels.back(), car->GetSpeed() * PlayerShip::kEngineSoundPerSpeed, 1e-4f);
        car->GiveBoost();
        EXPECT_EQ(sounds->boosts, 1);
    }
}

TEST_F(CarControllerTest, QuotaBoostsWorkFromTheSecondLapThreeTimesOneAtATime) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    Spawn(*piece, {0.0f, 1.0f, 5.0f}, true);
    car->StartRace();
    // Refused because no lap has been completed; the attempt must not use up any of the quota
    // either, as the counts below show.
    car->UseQuotaBoost();
    EXPECT_FALSE(car->GetIsBoosting()) << "first lap";
    car->OnLapCompleted();
    for (int boost = 0; boost < 3; ++boost) {
        SCOPED_TRACE(boost);
        car->UseQuotaBoost();
        EXPECT_TRUE(car->GetIsBoosting());
        car->UseQuotaBoost();
        // The refused second call costs nothing: after the first boost 2 are left, then 1, then 0.
        EXPECT_EQ(car->GetBoostsLeft(), 2 - boost) << "refused while one runs";
        // A quota boost lasts 1.3 s, so it still runs at 1.2 s and is over at 1.4 s.
        SimulateSeconds(1.2f);
        EXPECT_TRUE(car->GetIsBoosting());
        SimulateSeconds(0.2f);
        EXPECT_FALSE(car->GetIsBoosting());
    }
    // The fourth attempt, made when no boost is running, so the empty quota is the only reason
    // left to refuse it.
    car->UseQuotaBoost();
    EXPECT_FALSE(car->GetIsBoosting()) << "quota used up";
}

TEST_F(CarControllerTest, PadBoostIsRefusedWhileBoostingOrOnABoostZone) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    for (int i = 10; i < 20; ++i) {
        // Points 10 to 19 lie at z = 100 to 190, well ahead of the start, so the first half of the
        // test runs off the zone.
        piece->curvePoints[static_cast<std::size_t>(i)]->collisionZones().push_back(
            {CollisionZone::AreaType::Boost, 5.0f, 5.0f});
    }
    Spawn(*piece, {0.0f, 1.0f, 5.0f}, true);
    car->StartRace();
    car->OnLapCompleted();
    car->UseQuotaBoost();
    // Taken after the quota boost has begun, so what is measured is the pad's share alone.
    const float before = body->Velocity().z;
    car->GiveBoost();
    // A kick would show in the velocity after one step.
    Steps(1);
    // One step of throttle, but not the pad's kick of 24.
    EXPECT_LT(body->Velocity().z, before + 2.0f) << "a pad crossed during a quota boost gives nothing";

    // Lets the 1.3 s of the quota boost run out; otherwise the second refusal could still be due
    // to it.
    SimulateSeconds(1.5f);
    car->transform().SetPosition({0.0f, 1.0f, 150.0f});
    // Gives the follower a few steps to find the ship's new place at z = 150, in the middle of the
    // zone.
    SimulateSeconds(0.1f);
    ASSERT_TRUE(car->IsAreaBoosting());
    EXPECT_EQ(car->GetGenericInputController()->GetForceMultiplier(), 2.0f);
    car->GiveBoost();
    EXPECT_FALSE(car->IsBoostingFromBoost()) << "a pad on a boost zone gives nothing";
}

TEST_F(CarControllerTest, RaceTimeIsTheSumOfCompletedLaps) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    Spawn(*piece, {0.0f, 1.0f, 5.0f});
    car->StartRace();
    for (int lap = 0; lap < 3; ++lap) {
        // Laps of 0.5, 0.75 and 1.0 s, different on purpose of the sum: a total taken from one lap
        // times three would not give 2.25.
        SimulateSeconds(0.5f + 0.25f * static_cast<float>(lap));
        car->OnLapCompleted();
    }
    const std::vector<float>& laps = car->GetLapTimes();
    ASSERT_EQ(laps.size(), 3u);
    EXPECT_NEAR(car->GetRaceTime(), std::accumulate(laps.begin(), laps.end(), 0.0f), 1e-5f);
    // Time advances in whole steps, so a lap can be off by about a step, which the wider tolerance
    // covers.
    EXPECT_NEAR(car->GetRaceTime(), 0.5f + 0.75f + 1.0f, 0.05f);
    // Starts a fourth lap and leaves it unfinished: it counts in the current lap time but not in
    // the race time.
    SimulateSeconds(0.4f);
    EXPECT_NEAR(car->GetRaceTime(), std::accumulate(laps.begin(), laps.end(), 0.0f), 1e-5f) << "running lap left out";
    EXPECT_GT(car->GetCurrentLapTime(), 0.3f);
}

TEST_F(CarControllerTest, ShadowShrinksAndFadesWithHeight) {
    struct Row {
        float height;
        float scale;
        float alpha;
    };
    // Scale factor clamp(h, 1, 3); colour mix at clamp(0.3 h, 0, 1) from alpha 0.2 to 0.03.
    const std::vector<Row> rows{{0.0f, 1.0f, 0.2f}, {1.0f, 1.0f, 0.2f - 0.3f * 0.17f}, {10.0f, 3.0f, 0.03f}};
    // At height 1 the scale stays 1 and the mix is 0.3, so alpha is 0.2 − 0.3 × 0.17 = 0.149. At
    // height 10 both are capped, scale at 3 and mix at 1, which gives alpha 0.03.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
        Spawn(*piece, {0.0f, row.height, 5.0f});
        car->StartRace();
        car->GetCurveFollowController()->SetEnabled(false);
        // One search places the ship's height; the follower stays off so it is not pushed back.
        car->GetCurveFollowController()->SetEnabled(true);
        // Called by hand, so exactly one search runs and no physics step moves the ship in
        // between.
        car->GetCurveFollowController()->FixedUpdate();
        car->GetCurveFollowController()->SetEnabled(false);
        // A frame of zero length updates the shadow without letting time pass, so the height is
        // still the one just measured.
        loop.RunFrame(0.0f);
        engine::Transform& shadow = car->BlobShadow->transform();
        EXPECT_NEAR(shadow.LocalScale().y, 1.941272f * row.scale, 1e-4f);
        // The shadow is a child of the ship, so it has to move down as the ship rises.
        EXPECT_NEAR(shadow.LocalPosition().y, -0.8f * row.height, 1e-4f);
        engine::Color color = car->BlobShadow->GetComponent<engine::MeshRenderer>()->material()->GetColor("_TintColor");
        EXPECT_NEAR(color.a, row.alpha, 1e-4f);
        // Height fades the alpha only; the colour itself stays.
        EXPECT_NEAR(color.r, 0.6f, 1e-6f);
        engine::DestroyImmediate(&car->gameObject());
    }
}

TEST_F(CarControllerTest, FlyingAboveTheLandingPlaneMinusTenIsNeverDoomed) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    Spawn(*piece, {0.0f, 1.0f, 5.0f});
    car->StartRace();
    // The piece lies at height 0, so its landing plane puts the doom limit at −10.
    car->OnLeaveTrack(*piece);
    // Gravity would pull the ship through the limit during the second spent just above it.
    body->SetUseGravity(false);
    car->transform().SetPosition({0.0f, -9.9f, 5.0f});
    SimulateSeconds(1.0f);
    EXPECT_EQ(car->GetCarMode(), Mode::Free);
    car->transform().SetPosition({0.0f, -10.1f, 5.0f});
    // The height alone decides; no time has to pass below the limit.
    loop.RunFrame(0.0f);
    EXPECT_EQ(car->GetCarMode(), Mode::Doomed);
}

TEST_F(CarControllerTest, LandingOnThePieceBeingFollowedIsIgnored) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    piece->isStartSegment = true;
    Spawn(*piece, {0.0f, 1.0f, 5.0f});
    // Leaving does not change the piece the follower holds, so the touch that follows is with the
    // same piece.
    car->OnLeaveTrack(*piece);
    car->OnTrackCollision(*piece);
    EXPECT_EQ(car->GetCarMode(), Mode::Free);
    // The piece is a start segment, so a landing accepted by mistake would have added a lap.
    EXPECT_EQ(car->GetLapCount(), 0);
}

TEST_F(CarControllerTest, AIDriverIsEnabledOnlyAtTheStartAndTheStartBonusFades) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    // Settings are filled in by hand here instead of through Spawn, so `body` stays null and the
    // Rigidbody is fetched from the ship.
    car = MakeRaceShip();
    std::optional<game::RacerDefinition> racer{game::RacerDefinition()};
    racer->CarID = "ship_01";
    CarController::Settings settings;
    settings.startPosition = {0.0f, 1.0f, 5.0f};
    settings.regenerateCar = false;
    settings.racerDefinition = racer;
    settings.gridSlot = 10;
    // At this skill the drag expected at the end is lowered by 200 × 0.9 / 1000 = 0.18.
    settings.aiSkill = 0.9f;
    car->Init(*piece, settings);
    AICarController* ai = car->GetAICarController();
    ASSERT_NE(ai, nullptr);
    // The driver exists from Init on but must not drive before StartRace.
    EXPECT_FALSE(ai->enabled());
    // The start bonus for this grid slot is in place before the race begins.
    EXPECT_NEAR(ai->GetRandomAccOffset(), 1.5f, 1e-6f);
    car->StartRace();
    EXPECT_TRUE(ai->enabled());
    // Just past the fade, after which the factor is back at 1 and the bonus no longer has an
    // effect.
    SimulateSeconds(6.1f);
    EXPECT_NEAR(ai->GetRandomAccOffset(), 1.0f, 1e-6f);
    // Drag lowered by speed × skill / 1000.
    EXPECT_NEAR(car->GetComponent<Rigidbody>()->Drag(), ShipBody::kDrag - 200.0f * 0.9f / 1000.0f, 1e-5f);
}

} // namespace
} // namespace ship::testing
