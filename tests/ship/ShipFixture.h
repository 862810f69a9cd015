#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <ship/CurveFollowController.h>
#include <ship/ShipBody.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ship::testing {

// A flat straight track piece from `start` along `direction` (horizontal), `count` points `spacing`
// apart, with side tangents and distances as the track builder leaves them.
inline curves::CurveDefinitionPtr StraightPiece(engine::Vector3 start, int count, float spacing, float leftWidth,
                                                float rightWidth, bool barriers = true,
                                                engine::Vector3 direction = engine::Vector3::Forward()) {
    std::vector<curves::CurvePoint> points;
    for (int i = 0; i < count; ++i) {
        const float along = static_cast<float>(i) * spacing;
        const float dist = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        points.emplace_back(dist, start + direction * along, direction, engine::Vector3::Up(), leftWidth, rightWidth,
                            along, barriers, barriers, 0.0f);
    }
    auto piece = std::make_shared<curves::CurveDefinition>();
    piece->curvePoints = curves::ShareCurvePointBatch(std::move(points));
    curves::FormulaicCurveUtils::GenerateSideTangents(piece->curvePoints);
    static engine::InstanceId nextUid = 1000;
    piece->Uid = ++nextUid;
    return piece;
}

// Pushes its ship along its own forward axis every physics step, like a driver holding the throttle.
struct Thruster : engine::Component {
    float force = 0.0f;
    void FixedUpdate() override {
        if (auto* body = GetComponent<engine::Rigidbody>()) {
            body->AddRelativeForce(engine::Vector3{0.0f, 0.0f, force});
        }
    }
};

// A world of its own with a running frame loop, the game's ship layers and a fixed random sequence;
// SimulateSeconds runs whole physics steps.
class ShipFixture : public ::testing::Test {
protected:
    ShipFixture() {
        engine::Time::Reset();
        engine::Random::Seed(11);
        engine::Physics::ResetLayerCollisionMatrix();
        engine::Layers::Define(8, "RaceCarTrack");
        engine::Layers::Define(9, "RaceCarFree");
        engine::Layers::Define(10, "TrackCarCollision");
        engine::Physics::IgnoreLayerCollision(8, 10);
    }
    ~ShipFixture() override { engine::Physics::ResetLayerCollisionMatrix(); }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame(engine::Time::kFixedDeltaTime);
        }
    }
    void SimulateSeconds(float seconds) {
        Steps(static_cast<int>(std::lround(seconds / engine::Time::kFixedDeltaTime)));
    }

    // A bare ship: the game's body and box collider with a curve follower, not yet on a piece.
    engine::GameObject* MakeShip(const char* name = "ship") {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->tag = "car";
        object->SetLayer(8);
        ShipBody::AddBody(*object);
        // The collider that lands sits on the root, where the race state listens for the track.
        object->AddComponent<engine::BoxCollider>()->SetSize(ShipBody::kColliderSize);
        object->AddComponent<CurveFollowController>();
        return object;
    }

    engine::World world;
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
};

} // namespace ship::testing
