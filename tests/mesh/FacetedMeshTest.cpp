/*
 * Checks the conversion of a mesh with shared vertices into a faceted one, where each triangle
 * owns its three corners and one flat normal. Small hand-made meshes go through
 * MeshUtils::GenerateFacetedMesh, with or without random tilt, and the result is compared corner
 * by corner. AutoFacet applies the same conversion to an object's mesh filter, and WireframeBaker
 * builds on its output, since it needs corners that no two triangles share.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/math/Vector3.h>
#include <engine/render/Mesh.h>
#include <engine/render/MeshFilter.h>
#include <mesh/AutoFacet.h>
#include <mesh/MeshUtils.h>
#include <mesh/WireframeBaker.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mesh {
namespace {

using engine::Vector2;
using engine::Vector3;

// A flat quad in the ground plane, two triangles sharing the diagonal 0-2, facing up.
engine::Mesh Quad(bool withUvs) {
    engine::Mesh quad;
    quad.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    quad.SetTriangles({0, 1, 2, 0, 2, 3});
    if (withUvs) {
        quad.SetUVs(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    }
    return quad;
}

float AngleDegrees(Vector3 a, Vector3 b) {
    return Vector3::Angle(a, b);
}

TEST(FacetedMeshTest, AQuadBecomesSixVerticesInTriangleOrderWithOneUnitNormal) {
    engine::Mesh source = Quad(true);
    auto faceted = MeshUtils::GenerateFacetedMesh(source, false);
    ASSERT_EQ(faceted->subMeshCount(), 1);
    EXPECT_EQ(faceted->GetTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The corners follow the source's index list 0, 1, 2, 0, 2, 3, so the shared ends of the
    // diagonal appear twice: source vertex 0 at places 0 and 3, source vertex 2 at places 2 and 4.
    // The texture coordinates below repeat in the same pattern.
    const std::vector<Vector3> expectedPositions{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}, {1, 0, 0}};
    EXPECT_EQ(faceted->vertices(), expectedPositions);
    const std::vector<Vector2> expectedUvs{{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    EXPECT_EQ(faceted->uv(0), expectedUvs);
    ASSERT_EQ(faceted->normals().size(), 6u);
    for (const Vector3& normal : faceted->normals()) {
        EXPECT_EQ(normal, faceted->normals().front());
        EXPECT_NEAR(normal.Magnitude(), 1.0f, 1e-6f);
    }
    // (b - a) x (c - a) of the first triangle: +z x (+x +z) points up in the left-handed frame.
    EXPECT_NEAR(faceted->normals().front().y, 1.0f, 1e-6f);
    // The source keeps its shared vertices.
    EXPECT_EQ(source.vertexCount(), 4);
}

TEST(FacetedMeshTest, RandomisedNormalsTiltByAtMostTheJitterAndDifferBetweenCalls) {
    // A fixed seed makes the run repeatable. The two calls still draw different numbers from the
    // one sequence, which is why their normals must differ.
    engine::Random::Seed(11);
    engine::Mesh source = Quad(false);
    auto first = MeshUtils::GenerateFacetedMesh(source, true);
    auto second = MeshUtils::GenerateFacetedMesh(source, true);
    for (int v = 0; v < 6; ++v) {
        SCOPED_TRACE(v);
        Vector3 normal = first->normals()[static_cast<std::size_t>(v)];
        // rx and rz of at most 2 degrees each.
        EXPECT_LE(AngleDegrees(normal, Vector3::Up()), 2.0f * std::sqrt(2.0f) + 1e-3f);
        EXPECT_NEAR(normal.Magnitude(), 1.0f, 1e-5f);
        // One normal per facet.
        EXPECT_EQ(normal, first->normals()[static_cast<std::size_t>(v / 3 * 3)]);
    }
    EXPECT_NE(first->normals(), second->normals());
}

TEST(FacetedMeshTest, ADegenerateTriangleGetsTheZeroNormalWithOrWithoutJitter) {
    // A triangle without area has a zero cross product and so no direction to normalise. The
    // normal must stay exactly zero, and the random tilt must not change that.
    for (bool randomise : {false, true}) {
        SCOPED_TRACE(randomise);
        engine::Mesh sliver;
        // Three points on one line, then a real triangle after it.
        sliver.SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}});
        sliver.SetTriangles({0, 1, 2, 0, 3, 1});
        auto faceted = MeshUtils::GenerateFacetedMesh(sliver, randomise);
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(faceted->normals()[static_cast<std::size_t>(v)], Vector3::Zero());
        }
        // Place 3 is the first corner of the real triangle, which shows that the sliver does not
        // spoil the facets after it.
        EXPECT_NEAR(faceted->normals()[3].Magnitude(), 1.0f, 1e-5f);
    }
}

TEST(FacetedMeshTest, ASourceWithoutUvsGivesNoneAndSubMeshesJoinInOrder) {
    engine::Mesh source;
    source.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {5, 0, 0}, {5, 0, 1}, {6, 0, 1}});
    // The source is given colours so that their absence from the result means they were dropped,
    // not that there were none to copy.
    source.SetColors(std::vector<engine::Color>(6, engine::Color::White()));
    // Sub-mesh 0 deliberately uses the later vertices, 3 to 5. Output ordered by sub-mesh
    // therefore starts at x = 5, while output ordered by vertex number would start at x = 0.
    source.SetTriangles({3, 4, 5}, 0);
    source.SetTriangles({0, 1, 2}, 1);
    auto faceted = MeshUtils::GenerateFacetedMesh(source, false);
    EXPECT_EQ(faceted->subMeshCount(), 1);
    EXPECT_TRUE(faceted->uv(0).empty());
    EXPECT_TRUE(faceted->colors().empty());
    EXPECT_EQ(faceted->GetTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Sub-mesh 0's triangle first.
    EXPECT_EQ(faceted->vertices()[0], (Vector3{5, 0, 0}));
    EXPECT_EQ(faceted->vertices()[3], (Vector3{0, 0, 0}));
}

TEST(FacetedMeshTest, AutoFacetReplacesTheObjectsMeshAndLeavesAnEmptySlotAlone) {
    // The world has to exist before any game object is created, and it outlives the pointers used
    // below.
    engine::World world;
    auto* object = engine::GameObject::Create("Body");
    auto* facet = object->AddComponent<AutoFacet>();
    // The component is called at each stage of a half-built object, and the first two calls must
    // change nothing and not fail.
    facet->Facet(); // no MeshFilter yet
    auto* filter = object->AddComponent<engine::MeshFilter>();
    facet->Facet(); // no mesh yet
    EXPECT_EQ(filter->mesh, nullptr);
    filter->mesh = std::make_shared<engine::Mesh>(Quad(true));
    facet->Facet();
    ASSERT_NE(filter->mesh, nullptr);
    // Six vertices instead of the quad's four show that the filter now holds the faceted mesh.
    EXPECT_EQ(filter->mesh->vertexCount(), 6);
}

TEST(WireframeBakerTest, EveryTrianglesCornersGetTheirOwnBarycentricCorner) {
    auto faceted = MeshUtils::GenerateFacetedMesh(Quad(true), false);
    WireframeBaker::Bake(*faceted);
    // Two of the three barycentric weights are stored, and the third is 1 - x - y, so (0, 0) marks
    // a triangle's third corner. Source vertex 2 is the third corner of one triangle and the
    // second of the other, so it needs both (0, 0) and (0, 1); that is possible only because
    // faceting has split it in two.
    const std::vector<Vector2> expected{{1, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 1}, {0, 0}};
    EXPECT_EQ(faceted->uv(WireframeBaker::kUvSet), expected);
    // The first set is left as it was.
    EXPECT_EQ(faceted->uv(0).size(), 6u);
}

} // namespace
} // namespace mesh
