/*
 * Checks how a child transform's world pose follows from its parent's pose and its own local
 * values, and what reparenting keeps, with small poses worked out by hand.
 */
#include <engine/core/World.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(TransformTest, ChildPoseFollowsParentAndConvertsPointsBothWays) {
    World world;
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 5});

    // Yaw 90° turns +z onto +x in the left-handed frame.
    ExpectNear(child->transform().Position(), {15, 0, 0});
    ExpectNear(child->transform().Forward(), {1, 0, 0});
    ExpectNear(parent->transform().InverseTransformPoint({15, 0, 0}), {0, 0, 5});
    ExpectNear(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0});

    // Moving the parent leaves the child's local (0, 0, 5) and the yaw alone, so its world
    // position becomes the rotated offset.
    parent->transform().SetPosition({0, 0, 0});
    ExpectNear(child->transform().Position(), {5, 0, 0});
}

TEST(TransformTest, ReparentingKeepsWorldPoseOrLocalValuesAsAsked) {
    World world;
    GameObject* a = GameObject::Create("a");
    a->transform().SetPosition({1, 2, 3});
    GameObject* b = GameObject::Create("b");
    b->transform().SetPosition({5, 5, 5});

    b->transform().SetParent(&a->transform(), true);
    ExpectNear(b->transform().Position(), {5, 5, 5});
    // The new parent has no rotation, so the local position is a plain difference: (5, 5, 5) − (1,
    // 2, 3).
    ExpectNear(b->transform().LocalPosition(), {4, 3, 2});

    b->transform().SetParent(nullptr, true);
    // Detaching made local equal to world, (5, 5, 5); passing false keeps those numbers, now added
    // to (1, 2, 3).
    b->transform().SetParent(&a->transform(), false);
    ExpectNear(b->transform().Position(), {6, 7, 8});
}

} // namespace
} // namespace engine
