/*
 * Builds the left and right barrier ribbons from straight runs of curve points and checks their
 * geometry, their reuse on a rebuild and the fading of a hit. GenerateBarriers has to run first,
 * since it creates the named child objects whose meshes the Ribbon helper reads. No frame loop
 * runs here, so the tests call Start and Update themselves.
 */
#include "MeshTestSupport.h"

#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <mesh/BarrierMesh.h>
#include <mesh/MeshComponents.h>

#include <gtest/gtest.h>

#include <cmath>

namespace mesh {
namespace {

using testing::StraightPoints;

class BarrierFixture : public testing::MeshFixture {
protected:
    BarrierFixture() { RegisterMeshComponents(); }

    // Each call makes a new object, so the cases of a loop never share ribbons.
    BarrierMesh& Barriers() {
        engine::GameObject* object = engine::GameObject::Create("piece");
        return *object->AddComponent<BarrierMesh>();
    }
    // Every step of the chain is dereferenced unchecked, so the named ribbon must already have
    // been built. Fetch the mesh again after a rebuild instead of keeping the reference.
    static const engine::Mesh& Ribbon(BarrierMesh& barriers, const char* name) {
        return *barriers.transform().Find(name)->gameObject().GetComponent<engine::MeshFilter>()->mesh;
    }
};

TEST_F(BarrierFixture, RibbonsJoinOnlyRunsOfFlaggedPoints) {
    struct Case {
        std::vector<bool> flags;
        int vertices;
        int triangles;
    };
    // Each flagged point adds 4 vertices and each pair of flagged neighbours adds 4 triangles. In
    // the first row 5 flagged points give 20 vertices, and the pairs 0-1, 3-4 and 4-5 give 12
    // triangles; nothing bridges the gap at point 2. A lone flagged point keeps its 4 vertices but
    // has no neighbour to join, and with no flags the mesh exists but is empty.
    for (const Case& row : {Case{{true, true, false, true, true, true}, 20, 12}, Case{{false, true, false}, 4, 0},
                            Case{{false, false}, 0, 0}}) {
        SCOPED_TRACE(row.vertices);
        curves::CurvePointList points = StraightPoints(static_cast<int>(row.flags.size()), 10.0f, 5.0f, 5.0f);
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i]->hasLeftBarriers = row.flags[i];
        }
        BarrierMesh& barriers = Barriers();
        barriers.GenerateBarriers(points);
        const engine::Mesh& left = Ribbon(barriers, BarrierMesh::kLeftBarrierName);
        EXPECT_EQ(left.vertexCount(), row.vertices);
        // The triangle list holds three indices per triangle.
        EXPECT_EQ(static_cast<int>(left.GetTriangles().size()), 3 * row.triangles);
        EXPECT_TRUE(left.IsValid());
        // The right side is flagged everywhere.
        EXPECT_EQ(Ribbon(barriers, BarrierMesh::kRightBarrierName).vertexCount(), 4 * static_cast<int>(points.size()));
    }
}

TEST_F(BarrierFixture, VerticesCarryTheirOwnPointsDistancesAndStandAboveTheEdge) {
    curves::CurvePointList points = StraightPoints(6, 10.0f, 4.0f, 6.0f);
    points[2]->hasLeftBarriers = false;
    BarrierMesh& barriers = Barriers();
    barriers.GenerateBarriers(points);
    const engine::Mesh& left = Ribbon(barriers, BarrierMesh::kLeftBarrierName);
    // Point 2 is left out, so vertices are packed by position in this list and not by point
    // number: k = 2 means point 3, whose vertices are 8 to 11. An implementation that indexed by
    // point number would read the wrong distances from there on.
    const std::vector<int> contributing{0, 1, 3, 4, 5};
    for (std::size_t k = 0; k < contributing.size(); ++k) {
        SCOPED_TRACE(k);
        const curves::CurvePoint& cp = *points[static_cast<std::size_t>(contributing[k])];
        // The four vertices are two lower and upper pairs, 0-1 and 2-3. Even ones lie at height
        // 0.4 with v = 0 and odd ones at 1.9 with v = 1, which makes the ribbon 1.5 tall.
        for (int v = 0; v < 4; ++v) {
            std::size_t index = 4 * k + static_cast<std::size_t>(v);
            EXPECT_EQ(left.uv()[index].x, cp.cumDist);
            EXPECT_EQ(left.uv()[index].y, v % 2 == 0 ? 0.0f : 1.0f);
            EXPECT_EQ(left.colors()[index].r, cp.dist);
            // The left width of 4 puts the ribbon at x = -4, and the right width of 6 puts the
            // other one at +6.
            EXPECT_FLOAT_EQ(left.vertices()[index].x, -4.0f);
            EXPECT_FLOAT_EQ(left.vertices()[index].y, v % 2 == 0 ? 0.4f : 1.9f);
        }
    }
    // Normals: `left` turned by +20° (lower) and -20° (upper) about the tangent; negated on the right.
    const float c = std::cos(20.0f * engine::Mathf::Deg2Rad);
    const float s = std::sin(20.0f * engine::Mathf::Deg2Rad);
    const engine::Mesh& right = Ribbon(barriers, BarrierMesh::kRightBarrierName);
    EXPECT_FLOAT_EQ(right.vertices()[0].x, 6.0f);
    struct Case {
        engine::Vector3 actual;
        engine::Vector3 expected;
    };
    // With `left` as (-1, 0, 0), c is about 0.940 and s about 0.342, so the lower left normal is
    // (-0.940, -0.342, 0) and the upper one (-0.940, 0.342, 0). Vertex 2 repeats the normal of
    // vertex 0: the second pair is not flipped.
    for (const Case& row : {Case{left.normals()[0], {-c, -s, 0}}, Case{left.normals()[1], {-c, s, 0}},
                            Case{left.normals()[2], {-c, -s, 0}}, Case{right.normals()[0], {c, s, 0}},
                            Case{right.normals()[1], {c, -s, 0}}}) {
        EXPECT_NEAR(row.actual.x, row.expected.x, 1e-5f);
        EXPECT_NEAR(row.actual.y, row.expected.y, 1e-5f);
        EXPECT_NEAR(row.actual.z, row.expected.z, 1e-5f);
    }
}

TEST_F(BarrierFixture, RebuildingReusesTheRibbonObjectsAtTheOrigin) {
    BarrierMesh& barriers = Barriers();
    // The parent is moved away first, so the ribbons can sit at the world origin only if the build
    // places them there and does not let them inherit the offset.
    barriers.transform().SetPosition({50.0f, 3.0f, 0.0f});
    barriers.GenerateBarriers(StraightPoints(3, 10.0f, 5.0f, 5.0f));
    engine::Transform* left = barriers.transform().Find(BarrierMesh::kLeftBarrierName);
    barriers.GenerateBarriers(StraightPoints(4, 10.0f, 5.0f, 5.0f));
    EXPECT_EQ(barriers.transform().ChildCount(), 2);
    EXPECT_EQ(barriers.transform().Find(BarrierMesh::kLeftBarrierName), left);
    EXPECT_EQ(left->Position(), engine::Vector3::Zero());
    // Four points at 4 vertices each: the reused object carries the second build's mesh, not the
    // 12 vertices of the first.
    EXPECT_EQ(Ribbon(barriers, BarrierMesh::kLeftBarrierName).vertexCount(), 16);
    EXPECT_EQ(left->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial()->name, "FunkyMaterialLeft");
}

TEST_F(BarrierFixture, AHitFadesByOneHundredthPerFrameAndStopsAtZero) {
    BarrierMesh& barriers = Barriers();
    barriers.GenerateBarriers(StraightPoints(2, 10.0f, 5.0f, 5.0f));
    engine::LogCapture log;
    barriers.Start();
    EXPECT_TRUE(log.Contains("Initing the line shader colors"));
    ASSERT_NE(barriers.LeftFunkyMaterial, nullptr);
    EXPECT_EQ(barriers.LeftFunkyMaterial->GetColor("Base Color"), (engine::Color{0, 1, 1, 1}));
    EXPECT_EQ(barriers.RightFunkyMaterial->GetColor("Base Color"), (engine::Color{1, 0, 1, 1}));

    barriers.SetBarrierOffset(0.2f, 0.0f, false);
    // The last argument picks the side, true for left. The two calls use different amounts so that
    // a mix-up of sides would show: 0.35 must land on the left and 0.2 on the right.
    barriers.SetBarrierOffset(0.35f, 0.6f, true);
    EXPECT_FLOAT_EQ(barriers.LeftOffset(), 0.35f);
    EXPECT_FLOAT_EQ(barriers.RightOffset(), 0.2f);
    EXPECT_FLOAT_EQ(barriers.LeftFunkyMaterial->GetFloat("_Position"), 0.6f);
    barriers.Update();
    EXPECT_NEAR(barriers.LeftFunkyMaterial->GetFloat("_Ammount"), 0.34f, 1e-6f);
    barriers.Update();
    EXPECT_NEAR(barriers.LeftFunkyMaterial->GetFloat("_Ammount"), 0.33f, 1e-6f);
    // From 0.33, forty more steps of 0.01 would reach -0.07, so the exact zeros below show that
    // the value is held at 0. The right side's 0.2 runs out in the same loop.
    for (int frame = 0; frame < 40; ++frame) {
        barriers.Update();
    }
    EXPECT_EQ(barriers.LeftOffset(), 0.0f);
    EXPECT_EQ(barriers.LeftFunkyMaterial->GetFloat("_Ammount"), 0.0f);
    EXPECT_EQ(barriers.RightOffset(), 0.0f);
}

} // namespace
} // namespace mesh
