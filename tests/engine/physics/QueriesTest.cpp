#include "PhysicsFixture.h"

#include <array>

namespace engine {
namespace {

class QueriesTest : public PhysicsFixture {
protected:
    QueriesTest() {
        // Along +x: a layer-8 box at 5, a layer-9 box at 10, a layer-8 trigger at 15 and a layer-8 box at 20.
        near = Box("near", {5, 0, 0}, {1, 1, 1});
        near->SetLayer(8);
        middle = Box("middle", {10, 0, 0}, {1, 1, 1});
        middle->SetLayer(9);
        trigger = Box("trigger", {15, 0, 0}, {1, 1, 1}, true);
        trigger->SetLayer(8);
        far = Box("far", {20, 0, 0}, {1, 1, 1});
        far->SetLayer(8);
    }
    static Collider* ColliderOf(GameObject* object) { return object->GetComponent<Collider>(); }

public:
    GameObject* near;
    GameObject* middle;
    GameObject* trigger;
    GameObject* far;
};

TEST_F(QueriesTest, RaycastHitsTheNearestColliderInTheMask) {
    struct Case {
        const char* name;
        std::uint32_t mask;
        Physics::QueryTriggers triggers;
        GameObject* QueriesTest::*expected;
        float distance;
    };
    const Case cases[] = {
        {"all layers", Physics::kAllLayers, Physics::QueryTriggers::Collide, &QueriesTest::near, 4.5f},
        {"layer 9 only", 1u << 9, Physics::QueryTriggers::Collide, &QueriesTest::middle, 9.5f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, row.mask, row.triggers));
        EXPECT_EQ(hit.collider, ColliderOf(this->*row.expected));
        EXPECT_NEAR(hit.distance, row.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, row.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    }
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit, 4.0f)); // too short
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, 1u << 3));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {-1, 0, 0}, hit, 100.0f));
}

TEST_F(QueriesTest, NonAllocCastsFillTheCallersBufferNearestFirst) {
    std::array<RaycastHit, 8> hits{};
    ASSERT_EQ(physics.RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 100.0f, 1u << 8), 3);
    EXPECT_EQ(hits[0].collider, ColliderOf(near));
    EXPECT_EQ(hits[1].collider, ColliderOf(trigger));
    EXPECT_EQ(hits[2].collider, ColliderOf(far));
    EXPECT_EQ(physics.RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 100.0f, 1u << 8, Physics::QueryTriggers::Ignore), 2);
    EXPECT_EQ(hits[1].collider, ColliderOf(far));
    // Only as many as the buffer holds, and none without room (the AI's empty avoidance buffer).
    EXPECT_EQ(physics.RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, std::span(hits).first(2), 100.0f), 2);
    EXPECT_EQ(hits[1].collider, ColliderOf(middle));
    EXPECT_EQ(physics.SphereCastNonAlloc({0, 0, 0}, 1.0f, {1, 0, 0}, std::span<RaycastHit>(), 100.0f), 0);
}

TEST_F(QueriesTest, SphereCastHitsTheNearestColliderInTheMaskAndNotItsOwnStart) {
    RaycastHit hit;
    ASSERT_TRUE(physics.SphereCast({0, 0.8f, 0}, 1.0f, {1, 0, 0}, hit, 100.0f, 1u << 9));
    EXPECT_EQ(hit.collider, ColliderOf(middle));
    // The centre stops short of the box face, by less than the radius as the sphere passes above centre.
    EXPECT_GT(hit.distance, 8.5f - 1e-3f);
    EXPECT_LT(hit.distance, 9.5f);

    ASSERT_TRUE(physics.SphereCast({0, 0, 0}, 1.0f, {1, 0, 0}, hit, 100.0f));
    EXPECT_EQ(hit.collider, ColliderOf(near));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-2f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-2f);

    // Cast from inside the near box (a ship from its own centre): the box it starts in is not hit.
    ASSERT_TRUE(physics.SphereCast({5, 0, 0}, 0.2f, {1, 0, 0}, hit, 100.0f));
    EXPECT_EQ(hit.collider, ColliderOf(middle));
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, hit, 100.0f));
}

TEST_F(QueriesTest, DebugLinesOutlineEveryColliderOnlyWhenAskedFor) {
    Steps(1);
    EXPECT_TRUE(physics.DebugLines().empty());
    physics.SetDebugDrawEnabled(true);
    EXPECT_EQ(physics.DebugLines().size(), 4u * 12u);
    GameObject* ball = GameObject::Create("ball");
    ball->AddComponent<SphereCollider>();
    Steps(1);
    EXPECT_EQ(physics.DebugLines().size(), 4u * 12u + 48u);
    // The near box's outline spans its unit size around x = 5.
    float minX = 1e9f;
    float maxX = -1e9f;
    for (std::size_t i = 0; i < 12; ++i) {
        for (const Vector3& end : {physics.DebugLines()[i].from, physics.DebugLines()[i].to}) {
            minX = std::min(minX, end.x);
            maxX = std::max(maxX, end.x);
        }
    }
    EXPECT_NEAR(maxX - minX, 1.0f, 1e-4f);
    physics.SetDebugDrawEnabled(false);
    EXPECT_TRUE(physics.DebugLines().empty());
}

} // namespace
} // namespace engine
