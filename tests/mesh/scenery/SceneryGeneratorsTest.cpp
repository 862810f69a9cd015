#include <engine/core/World.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>
#include <mesh/scenery/ProceduralArena.h>
#include <mesh/scenery/ProceduralCylinder.h>
#include <mesh/scenery/SceneryComponents.h>
#include <mesh/scenery/TowerGenerator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
constexpr float kPi = std::numbers::pi_v<float>;

class SceneryFixture : public ::testing::Test {
protected:
    SceneryFixture() {
        mesh::RegisterSceneryComponents();
        engine::Random::Seed(11);
    }
    engine::World world;
};

Vector2 Polar(float r, float theta) {
    return {r * std::cos(theta), r * std::sin(theta)};
}

TEST_F(SceneryFixture, ArenaOutlineRunsRoundTheRimAndAlongBothSidesOfTheCut) {
    auto* arena = GameObject::Create("Arena")->AddComponent<mesh::ProceduralArena>();
    arena->radius = 20.0f;
    const mesh::SceneryBuild build = arena->GenerateMesh();

    ASSERT_EQ(arena->vertex_list_outer.size(), 140u);
    struct Case {
        int index;
        Vector2 point;
    };
    const Case cases[] = {
        {0, Polar(20.0f, 0.0f)},                 // the rim starts at angle 0
        {50, Polar(20.0f, kPi)},                 //
        {99, Polar(20.0f, 99.0f * kPi / 50.0f)}, // and ends a step short of a full turn
        {100, Polar(20.0f, 6.2830853f)},         // the cut, in just below a full turn
        {119, Polar(1.0f, 6.2830853f)},          //
        {120, Polar(0.0f, 0.0001f)},             // through the centre
        {121, Polar(1.0f, 0.0001f)},             // and out just above 0
        {139, Polar(19.0f, 0.0001f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(arena->vertex_list_outer[static_cast<std::size_t>(c.index)].x, c.point.x, 1e-4f);
        EXPECT_NEAR(arena->vertex_list_outer[static_cast<std::size_t>(c.index)].y, c.point.y, 1e-4f);
    }
    // 20 staggered rings of 99 and the centre, which coincides with the cut's centre point and merges
    // into it; the ring points that fall on angle 0 lie inside the cut and belong to no triangle.
    ASSERT_EQ(arena->vertex_list_interior.size(), 20u * 99u + 1u);
    EXPECT_EQ(build.triangulation.mergedDuplicates, 1);
    std::set<int> used;
    for (const auto& triangle : build.triangulation.triangles) {
        used.insert(triangle.begin(), triangle.end());
    }
    const int usedInterior = static_cast<int>(used.size()) - 140;
    EXPECT_EQ(usedInterior, 1981 - 1 - 5); // rings 0, 4, 8, 12, 16 start at angle 0
    EXPECT_EQ(static_cast<int>(build.triangulation.triangles.size()), 140 + 2 * usedInterior - 2);

    // No triangle spans the seam: the texture coordinate's u stays within one side of the wrap (the
    // centre, where the cut ends, meets every angle).
    const engine::Mesh& mesh = *build.mesh;
    const std::vector<int>& indices = mesh.GetTriangles();
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        float low = 1.0f;
        float high = 0.0f;
        for (std::size_t k = 0; k < 3; ++k) {
            if (indices[t + k] == 120) {
                continue;
            }
            const float u = mesh.uv(0)[static_cast<std::size_t>(indices[t + k])].x;
            low = std::min(low, u);
            high = std::max(high, u);
        }
        ASSERT_LT(high - low, 0.5f) << "triangle " << t / 3;
    }
    // The mesh takes the triangulator's triangles reversed, and shows in the object's slot.
    const auto& first = build.triangulation.triangles.front();
    EXPECT_EQ((std::vector<int>{indices[0], indices[1], indices[2]}), (std::vector<int>{first[2], first[1], first[0]}));
    EXPECT_EQ(arena->GetComponent<engine::MeshFilter>()->mesh, build.mesh);
    EXPECT_NE(arena->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(mesh.normals().size(), mesh.vertices().size());
}

TEST_F(SceneryFixture, ArenaTubeFollowsItsCurve) {
    auto* arena = GameObject::Create("Arena")->AddComponent<mesh::ProceduralArena>();
    arena->radius = 10.0f;
    // Wide at the bottom, narrowing linearly to half at the top.
    arena->animationCurve = engine::AnimationCurve({{0.0f, 1.0f, -0.5f, -0.5f}, {1.0f, 0.5f, -0.5f, -0.5f}});
    arena->GenerateMesh();
    for (std::size_t i = 0; i < arena->_vertices.size(); ++i) {
        const Vector3 v = arena->_vertices[i];
        SCOPED_TRACE(i);
        // Height along the tube = polar radius in the plane; distance from the axis = 10 × curve.
        const float r = arena->_vertices[i].z;
        ASSERT_NEAR(std::hypot(v.x, v.y), 10.0f * (1.0f - 0.5f * r / 10.0f), 1e-3f);
        ASSERT_NEAR(arena->_uvs[i].y, r, 1e-5f);
    }
    // The rim's first point: angle 0 lies on the +y axis of the tube, at the top.
    EXPECT_NEAR(arena->_vertices[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(arena->_vertices[0].y, 5.0f, 1e-5f);
    EXPECT_NEAR(arena->_vertices[0].z, 10.0f, 1e-5f);
}

TEST_F(SceneryFixture, ColumnRingsAndCaps) {
    struct Case {
        int numVertical;
        int numHorizontal;
    };
    for (const Case c : {Case{5, 10}, Case{1, 3}, Case{4, 7}}) {
        SCOPED_TRACE(::testing::Message() << c.numVertical << " x " << c.numHorizontal);
        auto* column = GameObject::Create("Column")->AddComponent<mesh::ProceduralCylinder>();
        column->numVertical = c.numVertical;
        column->numHorizontal = c.numHorizontal;
        const int v = c.numVertical;
        const int h = c.numHorizontal;
        engine::Random::Seed(3);
        const mesh::SceneryBuild build = column->BuildCylinder();
        const engine::Mesh& mesh = *build.mesh;

        // V + 1 rings of H + 1 vertices (the seam repeats the first), then each cap's centre and its
        // copy of the ring.
        const int ringVertices = (v + 1) * (h + 1);
        ASSERT_EQ(mesh.vertexCount(), ringVertices + 2 * (1 + h + 1));
        EXPECT_EQ(mesh.GetTriangles().size(), static_cast<std::size_t>(3 * (2 * v * h + 2 * h)));
        // One draw per ring vertex, the seam's included: the next draw is the one after them.
        const float next = engine::Random::Value();
        engine::Random::Seed(3);
        for (int i = 0; i < ringVertices; ++i) {
            engine::Random::Value();
        }
        EXPECT_EQ(next, engine::Random::Value());

        for (int i = 0; i <= v; ++i) {
            const Vector3 first = mesh.vertices()[static_cast<std::size_t>(i * (h + 1))];
            const Vector3 seam = mesh.vertices()[static_cast<std::size_t>(i * (h + 1) + h)];
            EXPECT_EQ(first, seam);
            EXPECT_NEAR(first.z, 0.5f * static_cast<float>(i), 1e-6f);
            EXPECT_NEAR(first.x, 0.0f, 1e-5f); // angle 0 lies on +y
            EXPECT_EQ(mesh.uv(0)[static_cast<std::size_t>(i * (h + 1) + h)].x, 1.0f);
        }
        // The base ring's radius: (16.8 + 1.3 + 0.8u) / 2.3 for u in [0, 1].
        const float baseRadius = mesh.vertices()[0].y;
        EXPECT_GE(baseRadius, 18.1f / 2.3f - 1e-4f);
        EXPECT_LE(baseRadius, 18.9f / 2.3f + 1e-4f);

        const Vector3 bottomCentre = mesh.vertices()[static_cast<std::size_t>(ringVertices)];
        const Vector3 topCentre = mesh.vertices()[static_cast<std::size_t>(ringVertices + h + 2)];
        EXPECT_EQ(bottomCentre, (Vector3{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(topCentre, (Vector3{0.0f, 0.0f, 0.5f * static_cast<float>(v)}));
        // The bottom cap faces down the axis, the top cap up it.
        const std::vector<int>& indices = mesh.GetTriangles();
        auto faceNormal = [&](std::size_t triangle) {
            const Vector3 a = mesh.vertices()[static_cast<std::size_t>(indices[3 * triangle])];
            const Vector3 b = mesh.vertices()[static_cast<std::size_t>(indices[3 * triangle + 1])];
            const Vector3 c2 = mesh.vertices()[static_cast<std::size_t>(indices[3 * triangle + 2])];
            return Vector3::Cross(b - a, c2 - a);
        };
        const std::size_t bottomCap = static_cast<std::size_t>(2 * v * h);
        EXPECT_EQ(indices[3 * bottomCap], ringVertices);
        const float bottomFacing = faceNormal(bottomCap).z;
        const float topFacing = faceNormal(bottomCap + static_cast<std::size_t>(h)).z;
        EXPECT_NE(bottomFacing, 0.0f);
        EXPECT_LT(bottomFacing * topFacing, 0.0f);
        for (int n = 0; n < h + 2; ++n) {
            EXPECT_EQ(mesh.uv(0)[static_cast<std::size_t>(ringVertices + n)], (Vector2{0.0f, 0.0f}));
        }
    }
}

class TowerFixture : public SceneryFixture {
protected:
    TowerFixture() {
        GameObject* blockObject = GameObject::CreateTemplate("Block");
        blockObject->AddComponent<engine::MeshFilter>()->mesh = engine::Primitives::Box({2.0f, 2.0f, 2.0f});
        tower = GameObject::Create("Tower")->AddComponent<mesh::TowerGenerator>();
        tower->blockTemplate = blockObject;
        tower->container = GameObject::Create("Blocks");
        tower->container->transform().SetPosition({100.0f, 5.0f, 0.0f});
    }
    mesh::TowerGenerator* tower = nullptr;
};

TEST_F(TowerFixture, FixedScalesStackBlocksTwiceTheirHeightApart) {
    tower->numLevels = 3;
    const std::vector<GameObject*> levels = tower->GenerateTower();
    ASSERT_EQ(levels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const engine::Transform& block = levels[static_cast<std::size_t>(i)]->transform();
        EXPECT_EQ(block.Parent(), &tower->container->transform());
        EXPECT_EQ(block.LocalScale(), (Vector3{1.0f, 1.0f, 1.0f}));
        EXPECT_NEAR(block.LocalPosition().x, 0.0f, 1e-5f);
        EXPECT_NEAR(block.LocalPosition().y, 1.0f + 2.0f * static_cast<float>(i), 1e-5f);
        EXPECT_NEAR(block.LocalPosition().z, 0.0f, 1e-5f);
        EXPECT_NE(block.gameObject().GetComponent<engine::MeshFilter>(), nullptr);
    }
    tower->numLevels = 0;
    EXPECT_TRUE(tower->GenerateTower().empty());
    EXPECT_EQ(tower->container->transform().ChildCount(), 3);
}

TEST_F(TowerFixture, SeededTowerLevelPoses) {
    tower->numLevels = 3;
    tower->widthRange = 0.5f;
    tower->heightRange = 0.25f;
    tower->offsetRange = 4.0f;
    // The draws of seed 5 in order; per level width, height, offset angle (degrees), offset distance.
    engine::Random::Seed(5);
    float draws[12];
    for (float& draw : draws) {
        draw = engine::Random::Value();
    }
    engine::Random::Seed(5);
    const std::vector<GameObject*> levels = tower->GenerateTower();
    ASSERT_EQ(levels.size(), 3u);
    float base = 0.0f;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float w = 0.5f + draws[4 * i];
        const float h = 0.75f + 0.5f * draws[4 * i + 1];
        const float angle = 360.0f * draws[4 * i + 2] * std::numbers::pi_v<float> / 180.0f;
        const float distance = draws[4 * i + 3] * 4.0f;
        const engine::Transform& block = levels[static_cast<std::size_t>(i)]->transform();
        EXPECT_NEAR(block.LocalScale().x, w, 1e-5f);
        EXPECT_NEAR(block.LocalScale().y, h, 1e-5f);
        EXPECT_NEAR(block.LocalScale().z, w, 1e-5f);
        // Turning +x about the vertical by the angle, in the game's left-handed frame: towards -z.
        EXPECT_NEAR(block.LocalPosition().x, std::cos(angle) * distance, 1e-4f);
        EXPECT_NEAR(block.LocalPosition().y, base + h, 1e-5f);
        EXPECT_NEAR(block.LocalPosition().z, -std::sin(angle) * distance, 1e-4f);
        base += 2.0f * h;
    }
}

} // namespace
