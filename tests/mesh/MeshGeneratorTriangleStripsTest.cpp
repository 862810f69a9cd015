#include "MeshTestSupport.h"

#include <engine/core/GameObject.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/ParticleSystem.h>
#include <mesh/MeshGeneratorTriangleStrips.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace mesh {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::StraightPoints;

class StripFixture : public testing::MeshFixture {
protected:
    MeshGeneratorTriangleStrips& Generator() {
        engine::GameObject* object = engine::GameObject::Create("segment");
        return *object->AddComponent<MeshGeneratorTriangleStrips>();
    }
    static void ExpectSequentialIndices(const MeshGeneratorTriangleStrips& strips) {
        ASSERT_EQ(strips.tris.size(), strips.verts.size());
        for (std::size_t i = 0; i < strips.tris.size(); ++i) {
            ASSERT_EQ(strips.tris[i], static_cast<int>(i));
        }
        EXPECT_EQ(strips.normals.size(), strips.verts.size());
        EXPECT_EQ(strips.uvs.size(), strips.verts.size());
    }
};

// The lateral positions (uv.x) of the vertices the strip used from the row at this cumDist (uv.y).
std::set<float> RowLaterals(const MeshGeneratorTriangleStrips& strips, float cumDist) {
    std::set<float> laterals;
    for (const Vector2& uv : strips.uvs) {
        if (uv.y == cumDist) {
            laterals.insert(uv.x);
        }
    }
    return laterals;
}

TEST_F(StripFixture, RowsOfWidthTwentyAtSpacingTenWalkTheStaggeredGrid) {
    curves::CurvePointList points = StraightPoints(2, 10.0f, 10.0f, 10.0f);
    MeshGeneratorTriangleStrips& strips = Generator();
    strips.GenerateTrisFromStrips(*points[0], *points[1], 0, false, 10.0f, {}, {}, false);

    // Row A (cp1) unshifted at -10, 0, +10, +10; row B (cp2) shifted at -10, -5, +5, +10.
    EXPECT_EQ(RowLaterals(strips, 0.0f), (std::set<float>{-10.0f, 0.0f, 10.0f}));
    EXPECT_EQ(RowLaterals(strips, 10.0f), (std::set<float>{-10.0f, -5.0f, 5.0f, 10.0f}));
    ASSERT_EQ(strips.verts.size(), 6u * 3u);
    ExpectSequentialIndices(strips);

    // Each triangle as (lateral, row) of its vertices: where the next laterals are equal (+10 in both
    // rows) the third vertex comes from the cp2 row; the coinciding last two vertices of the unshifted
    // row close the strip with a triangle of no area.
    using V = std::pair<float, float>;
    const std::vector<std::vector<V>> expected{
        {{-10, 0}, {-10, 10}, {-5, 10}}, {{-10, 0}, {-5, 10}, {0, 0}}, {{0, 0}, {-5, 10}, {5, 10}},
        {{0, 0}, {5, 10}, {10, 10}},     {{0, 0}, {10, 10}, {10, 0}},  {{10, 0}, {10, 10}, {10, 0}},
    };
    for (std::size_t t = 0; t < expected.size(); ++t) {
        SCOPED_TRACE(t);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(strips.uvs[3 * t + k].x, expected[t][k].first);
            EXPECT_EQ(strips.uvs[3 * t + k].y, expected[t][k].second);
        }
    }
    EXPECT_EQ(strips.normals[15], Vector3::Zero());
    // A flat strip seen from above: its normals point up, tilted by at most a few degrees.
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_GT(strips.normals[i].y, 0.99f);
        EXPECT_NEAR(strips.normals[i].Magnitude(), 1.0f, 1e-4f);
    }
}

TEST_F(StripFixture, RowsOfFourAndFiveVerticesGiveSevenTriangles) {
    std::vector<curves::CurvePoint> raw;
    raw.emplace_back(0.0f, Vector3{0, 0, 0}, Vector3::Forward(), Vector3::Up(), 10.0f, 10.0f, 0.0f, true, true, 0.0f);
    raw.emplace_back(1.0f, Vector3{0, 0, 10}, Vector3::Forward(), Vector3::Up(), 15.0f, 15.0f, 10.0f, true, true, 0.0f);
    curves::CurvePointList points = curves::ShareCurvePointBatch(std::move(raw));
    MeshGeneratorTriangleStrips& strips = Generator();
    strips.GenerateTrisFromStrips(*points[0], *points[1], 0, false, 10.0f, {}, {}, false);
    EXPECT_EQ(strips.tris.size(), 7u * 3u);
    // A second strip continues the index list without a gap.
    strips.GenerateTrisFromStrips(*points[0], *points[1], static_cast<int>(strips.tris.size()), true, 10.0f, {}, {},
                                  false);
    ExpectSequentialIndices(strips);
}

TEST_F(StripFixture, RowsThatCannotFormATriangleEmitNothing) {
    // Both rows of a single vertex: a spacing of zero makes no row at all.
    curves::CurvePointList points = StraightPoints(2, 10.0f, 5.0f, 5.0f);
    MeshGeneratorTriangleStrips& strips = Generator();
    strips.GenerateTrisFromStrips(*points[0], *points[1], 0, false, 0.0f, {}, {}, false);
    EXPECT_TRUE(strips.tris.empty());
}

TEST_F(StripFixture, AdjustedPositionMapsTheLateralRangeOntoTheMovedEdges) {
    curves::CurvePointList points = StraightPoints(1, 10.0f, 10.0f, 10.0f);
    const curves::CurvePoint& cp = *points[0];
    struct Case {
        float lateral;
        Vector2 v1;
        Vector2 v2;
        Vector3 expected;
    };
    // left = (-1, 0, 0): the left edge is at x = -10.
    for (const Case& row : {Case{-10, {}, {}, {-10, 0, 0}}, Case{10, {}, {}, {10, 0, 0}}, Case{0, {}, {}, {0, 0, 0}},
                            Case{-30, {}, {}, {-10, 0, 0}}, Case{-10, {12, -26}, {-6, -8}, {2, -26, 0}},
                            Case{10, {12, -26}, {-6, -8}, {4, -8, 0}}, Case{0, {0, -1}, {0, -1}, {0, -1, 0}}}) {
        SCOPED_TRACE(row.lateral);
        Vector3 p = MeshGeneratorTriangleStrips::GetAdjustedWorldPosition(cp, row.lateral, row.v1, row.v2);
        EXPECT_NEAR(p.x, row.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, row.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, row.expected.z, 1e-4f);
    }
}

TEST_F(StripFixture, MainTrackHasSurfaceBelowThePlaneUndersideAndWalls) {
    curves::CurvePointList points = StraightPoints(5, 10.0f, 10.0f, 10.0f);
    MeshGeneratorTriangleStrips& strips = Generator();
    strips.GenerateMesh(points, true, nullptr, 10.0f, false);
    ExpectSequentialIndices(strips);

    // Surface: 4 strips of 6; underside at spacing 20: 2 strips of (3 + 3) - rows of 3 vertices; walls:
    // 5 points give lower rows {0, 2, 4} and upper rows {0, 1, 3, 4}, 5 triangles each.
    const std::size_t surface = 4 * 6;
    const std::size_t underside = 2 * 4;
    ASSERT_EQ(strips.tris.size(), 3 * (surface + underside + 2 * 5));
    float lowest = 0.0f;
    float highest = -100.0f;
    for (std::size_t i = 0; i < 3 * surface; ++i) {
        EXPECT_NEAR(strips.verts[i].y, -1.0f, 1e-5f);
    }
    for (std::size_t i = 3 * surface; i < strips.verts.size(); ++i) {
        lowest = std::min(lowest, strips.verts[i].y);
        highest = std::max(highest, strips.verts[i].y);
    }
    EXPECT_NEAR(lowest, -26.0f, 1e-4f);
    EXPECT_NEAR(highest, 0.0f, 1e-4f);
    // Surface texture coordinates run across from -leftWidth to +rightWidth and along with cumDist.
    auto [minU, maxU] = std::minmax_element(strips.uvs.begin(), strips.uvs.begin() + 3 * surface,
                                            [](Vector2 a, Vector2 b) { return a.x < b.x; });
    EXPECT_EQ(minU->x, -10.0f);
    EXPECT_EQ(maxU->x, 10.0f);
    float furthest = 0.0f;
    for (std::size_t i = 0; i < 3 * surface; ++i) {
        furthest = std::max(furthest, strips.uvs[i].y);
    }
    EXPECT_EQ(furthest, 40.0f);
    // Walls carry zero coordinates.
    EXPECT_EQ(strips.uvs.back(), Vector2::Zero());

    ASSERT_NE(strips.GeneratedMesh(), nullptr);
    EXPECT_EQ(strips.GeneratedMesh()->vertexCount(), static_cast<int>(strips.verts.size()));
    EXPECT_EQ(strips.gameObject().GetComponent<engine::MeshFilter>()->mesh, strips.GeneratedMesh());
}

// The track is shaded by the facets' normals and culled by their winding: the driving surface is seen
// from above and lit from above; the underside and the walls are wound to be seen from outside the body
// while their normals point into it (the underside's up), as the track's look was tuned with.
TEST_F(StripFixture, EachFacesWindingAndNormalsPointTheWayTheTrackIsLit) {
    curves::CurvePointList points = StraightPoints(5, 10.0f, 10.0f, 10.0f);
    MeshGeneratorTriangleStrips& strips = Generator();
    strips.GenerateMesh(points, true, nullptr, 10.0f, false);

    // Inside the keel-shaped cross-section (corners (-10, 0), (10, 0), (4, -8), (2, -26)), half-way along.
    const Vector3 inside{1.5f, -8.5f, 20.0f};
    struct Face {
        const char* name;
        std::size_t firstTriangle;
        std::size_t triangles;
        bool seenFromItsNormal;
        bool normalUp; // otherwise: the normal points into the body
    };
    const Face faces[] = {{"surface", 0, 24, true, true},
                          {"underside", 24, 8, false, true},
                          {"left wall", 32, 5, false, false},
                          {"right wall", 37, 5, false, false}};
    ASSERT_EQ(strips.verts.size(), 3u * 42u);
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name);
        int checked = 0;
        for (std::size_t t = face.firstTriangle; t < face.firstTriangle + face.triangles; ++t) {
            const Vector3& a = strips.verts[3 * t];
            const Vector3& b = strips.verts[3 * t + 1];
            const Vector3& c = strips.verts[3 * t + 2];
            const Vector3 winding = Vector3::Cross(b - a, c - a).Normalized();
            if (winding == Vector3::Zero()) {
                continue; // the zero-area closing triangle of a row whose last two vertices coincide
            }
            ++checked;
            const Vector3& normal = strips.normals[3 * t];
            EXPECT_EQ(strips.normals[3 * t + 1], normal);
            EXPECT_EQ(strips.normals[3 * t + 2], normal);
            // Equal up to the tilt of at most 2° about x and z.
            EXPECT_NEAR(Vector3::Dot(winding, normal), face.seenFromItsNormal ? 1.0f : -1.0f, 2e-3f)
                << "triangle " << t;
            const Vector3 centre = (a + b + c) / 3.0f;
            const float towards = face.normalUp ? normal.y : Vector3::Dot(normal, inside - centre);
            EXPECT_GT(towards, 0.0f) << "triangle " << t;
        }
        EXPECT_GT(checked, 0);
    }
}

TEST_F(StripFixture, OtherStripsLieOnThePlaneWithoutUndersideOrWalls) {
    curves::CurvePointList points = StraightPoints(5, 10.0f, 10.0f, 10.0f);
    MeshGeneratorTriangleStrips& strips = Generator();
    strips.GenerateMesh(points, false, nullptr, 10.0f, true);
    EXPECT_EQ(strips.tris.size(), 3u * 4u * 6u);
    for (const Vector3& vertex : strips.verts) {
        EXPECT_EQ(vertex.y, 0.0f);
    }
    EXPECT_EQ(strips.gameObject().GetComponent<engine::MeshFilter>()->mesh, strips.GeneratedMesh());
}

TEST_F(StripFixture, AHiddenStripIsBuiltButNotShown) {
    curves::CurvePointList points = StraightPoints(3, 10.0f, 5.0f, 5.0f);
    MeshGeneratorTriangleStrips& strips = Generator();
    strips.GenerateMesh(points, false, nullptr, 5.0f, false);
    EXPECT_FALSE(strips.tris.empty());
    EXPECT_EQ(strips.gameObject().GetComponent<engine::MeshFilter>()->mesh, nullptr);
}

TEST_F(StripFixture, ParticlesEmitFromTheMeshAtRatesOfItsArea) {
    engine::GameObject* effect = engine::GameObject::CreateTemplate("BoostParticles");
    effect->AddComponent<engine::ParticleSystem>();
    engine::GameObject::Create("sparks", &effect->transform())->AddComponent<engine::ParticleSystem>();

    // 40 long, 20 wide, at spacing 5: 9 re-sampled points of 20 × 5 each.
    curves::CurvePointList points = StraightPoints(2, 40.0f, 10.0f, 10.0f);
    MeshGeneratorTriangleStrips& strips = Generator();
    strips.GenerateMesh(points, false, effect, 5.0f, false);
    EXPECT_FLOAT_EQ(strips.EmissionArea(), 900.0f);

    ASSERT_EQ(strips.transform().ChildCount(), 1);
    engine::GameObject& copy = strips.transform().GetChild(0)->gameObject();
    auto* emitter = copy.GetComponent<engine::ParticleSystem>();
    auto* child = copy.transform().GetChild(0)->gameObject().GetComponent<engine::ParticleSystem>();
    EXPECT_FLOAT_EQ(emitter->rateOverTime, 9.0f);
    EXPECT_FLOAT_EQ(child->rateOverTime, 22.5f);
    EXPECT_EQ(emitter->shapeType, engine::ParticleSystem::ShapeType::Mesh);
    EXPECT_EQ(emitter->shapeMesh, strips.GeneratedMesh());
    EXPECT_EQ(child->shapeMesh, strips.GeneratedMesh());
}

TEST_F(StripFixture, TooFewPointsGiveAnEmptyMeshInsteadOfACrash) {
    MeshGeneratorTriangleStrips& strips = Generator();
    for (int count : {0, 1}) {
        SCOPED_TRACE(count);
        strips.GenerateMesh(StraightPoints(count, 10.0f, 5.0f, 5.0f), true, nullptr, 10.0f, false);
        EXPECT_TRUE(strips.tris.empty());
        ASSERT_NE(strips.GeneratedMesh(), nullptr);
    }
}

// Points made in code are not range-checked like track files: a width or length that is huge, infinite or
// NaN still gives a bounded mesh (a float-to-int cast of 1e30 cells was undefined and reserve threw).
TEST_F(StripFixture, HugeOrBrokenWidthsAndLengthsGiveABoundedMesh) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float length;
        float width;
    };
    for (const Case& row : {Case{"width 1e30", 100.0f, 1e30f}, Case{"width 1e7", 100.0f, 1e7f},
                            Case{"length 1e30", 1e30f, 20.0f}, Case{"length and width 1e7", 1e7f, 1e7f},
                            Case{"infinite width", 100.0f, inf}, Case{"NaN width", 100.0f, nan}}) {
        SCOPED_TRACE(row.name);
        MeshGeneratorTriangleStrips& strips = Generator();
        strips.GenerateMesh(StraightPoints(2, row.length, row.width / 2.0f, row.width / 2.0f), true, nullptr, 10.0f,
                            false);
        EXPECT_LE(strips.tris.size(), 3u * 1000000u) << "one surface stays within its triangle budget";
        ExpectSequentialIndices(strips);
    }
}

} // namespace
} // namespace mesh
