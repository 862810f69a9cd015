/*
 * Checks the trigger boxes that a collision mesh lays along a track segment, one between each two
 * neighbouring curve points. Init builds them under a holder object, which the Boxes helper
 * searches, so Init must come before it. The collision object hangs under a segment object, which
 * lets a test move the segment and see the boxes follow.
 */
#include "MeshTestSupport.h"

#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/Transform.h>
#include <engine/physics/BoxCollider.h>
#include <mesh/CollisionMesh.h>

#include <gtest/gtest.h>

namespace mesh {
namespace {

using engine::Vector3;
using testing::StraightPoints;

class CollisionFixture : public testing::MeshFixture {
protected:
    CollisionMesh& Mesh() {
        engine::GameObject* segment = engine::GameObject::Create("segment");
        engine::GameObject* object = engine::GameObject::Create("collisionMesh", &segment->transform());
        return *object->AddComponent<CollisionMesh>();
    }
    // The holder is dereferenced unchecked, so this works only after Init.
    static std::vector<engine::BoxCollider*> Boxes(const CollisionMesh& collision) {
        return collision.CollisionHolder()->GetComponentsInChildren<engine::BoxCollider>();
    }
};

TEST_F(CollisionFixture, OneTriggerBoxPerPairOfPointsOnTheLandingLayer) {
    // A single point forms no pair: the holder must still be created, but with no boxes in it. Two
    // points give 1 box and seven give 6.
    for (int count : {1, 2, 7}) {
        SCOPED_TRACE(count);
        CollisionMesh& collision = Mesh();
        collision.Init(StraightPoints(count, 10.0f, 5.0f, 5.0f));
        ASSERT_NE(collision.CollisionHolder(), nullptr);
        std::vector<engine::BoxCollider*> boxes = Boxes(collision);
        EXPECT_EQ(static_cast<int>(boxes.size()), count - 1);
        const int layer = engine::Layers::NameToLayer("TrackCarCollision");
        EXPECT_EQ(collision.gameObject().layer(), layer);
        EXPECT_EQ(collision.CollisionHolder()->layer(), layer);
        for (engine::BoxCollider* box : boxes) {
            EXPECT_TRUE(box->IsTrigger());
            EXPECT_EQ(box->gameObject().layer(), layer);
            EXPECT_EQ(box->gameObject().name, "boxCollider");
        }
    }
}

TEST_F(CollisionFixture, ABoxSpansTheWidthAtItsMidpoint) {
    std::vector<curves::CurvePoint> raw;
    // The widths differ, 6 to the left and 8 to the right, so that an off-centre box can be told
    // from a centred one.
    raw.emplace_back(0.0f, Vector3{0, 0, 0}, Vector3::Forward(), Vector3::Up(), 6.0f, 8.0f, 0.0f, true, true, 0.0f);
    raw.emplace_back(1.0f, Vector3{0, 0, 10}, Vector3::Forward(), Vector3::Up(), 6.0f, 8.0f, 10.0f, true, true, 0.0f);
    CollisionMesh& collision = Mesh();
    // The segment stands somewhere in the world: the box follows it.
    collision.transform().Parent()->SetPositionAndRotation({100, 0, 0}, engine::Quaternion::Euler(0, 90, 0));
    collision.Init(curves::ShareCurvePointBatch(std::move(raw)));
    std::vector<engine::BoxCollider*> boxes = Boxes(collision);
    ASSERT_EQ(boxes.size(), 1u);
    // The width is 6 + 8 = 14 and the length 10 is the distance between the points. The middle of
    // the width lies (8 - 6) / 2 = 1 to the right, and that shift is held by the collider's
    // centre, leaving the box's transform on the curve itself.
    EXPECT_EQ(boxes[0]->Size(), (Vector3{14, 5, 10}));
    EXPECT_EQ(boxes[0]->Center(), (Vector3{1, 0, 0}));
    Vector3 position = boxes[0]->transform().Position();
    // The midpoint (0, 0, 5) turned by 90 degrees about the up axis becomes (5, 0, 0), and the
    // segment's offset of 100 makes it 105. The same turn points the box's forward axis along +x.
    EXPECT_NEAR(position.x, 105.0f, 1e-4f);
    EXPECT_NEAR(position.z, 0.0f, 1e-4f);
    Vector3 forward = boxes[0]->transform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
}

TEST_F(CollisionFixture, ReinitialisingReplacesThePreviousHolder) {
    CollisionMesh& collision = Mesh();
    collision.Init(StraightPoints(4, 10.0f, 5.0f, 5.0f));
    // A weak reference is used because it turns false when its object is destroyed, where a raw
    // pointer could not tell.
    engine::WeakRef<engine::GameObject> first = collision.CollisionHolder();
    collision.Init(StraightPoints(3, 10.0f, 5.0f, 5.0f));
    EXPECT_FALSE(first) << "the holder of the first build is destroyed at once";
    // A single child means that the old holder is gone and has not piled up beside the new one.
    EXPECT_EQ(collision.transform().ChildCount(), 1);
    EXPECT_EQ(Boxes(collision).size(), 2u);
}

} // namespace
} // namespace mesh
