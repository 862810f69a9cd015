/*
 * Builds bodies whose four faces are refined into small triangles and checks them against the
 * curve they came from. A vertex keeps its place in the face's plane in texture set 0, the
 * position across first and the distance along the curve second, and the tests read areas, edges
 * and expected positions from there. The faces lie in the vertex array in the order surface,
 * underside, left wall, right wall, three vertices per triangle, so a face is found from the
 * triangle counts in Stats. CreateMesh has to run before the mesh, the counts or the curve points
 * are read.
 */
#include <curves/FormulaicCurveUtils.h>
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/GameObject.h>
#include <engine/geometry/Triangulator.h>
#include <engine/log/Log.h>
#include <mesh/MeshGenerator.h>
#include <mesh/MeshTestSupport.h>
#include <mesh/WireframeBaker.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace mesh {
namespace {

using engine::Vector2;
using engine::Vector3;

// A banked helix 30 wide, refined into its four faces.
class RefinedBodyTest : public testing::MeshFixture {
protected:
    RefinedBodyTest() {
        track::RegisterTrackComponents();
        engine::GameObject* segment = engine::GameObject::Create("sinkhole");
        auto* helix = segment->AddComponent<curves::Helix>();
        helix->radius = 80.0f;
        helix->degrees = 240.0f;
        helix->dropPerRevolution = 40.0f;
        segment->AddComponent<curves::WidthFixed>()->width = 30.0f;
        auto* roll = segment->AddComponent<curves::RotationLinear>();
        roll->startRotation = 0.0f;
        roll->endRotation = 30.0f;
        generator = segment->AddComponent<MeshGenerator>();
    }
    static void WallsMeetTheirNeighbours(MeshGenerator& generator);
    MeshGenerator* generator = nullptr;
};

TEST_F(RefinedBodyTest, EveryTriangleHasItsOwnVerticesAndNoneIsLargerThanTheBound) {
    ASSERT_TRUE(generator->CreateMesh());
    const engine::Mesh& body = *generator->GeneratedMesh();
    const auto& stats = generator->Stats();
    const int triangles = stats.topTriangles + stats.bottomTriangles + stats.leftTriangles + stats.rightTriangles;
    ASSERT_GT(stats.leftTriangles, 0);
    ASSERT_GT(stats.rightTriangles, 0);
    EXPECT_EQ(body.vertexCount(), 3 * triangles);
    const std::vector<int>& indices = body.GetTriangles();
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(3 * triangles));
    // With as many indices as vertices and no index used twice, each vertex belongs to one
    // triangle.
    EXPECT_EQ(std::set<int>(indices.begin(), indices.end()).size(), indices.size()) << "a vertex is shared";
    ASSERT_EQ(body.uv(0).size(), static_cast<std::size_t>(body.vertexCount()));
    // The races draw it in the wireframe look, which reads each triangle's corners.
    EXPECT_EQ(body.uv(WireframeBaker::kUvSet).size(), static_cast<std::size_t>(body.vertexCount()));

    const auto& uvs = body.uv(0);
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const Vector2 a = uvs[static_cast<std::size_t>(indices[t])];
        const Vector2 b = uvs[static_cast<std::size_t>(indices[t + 1])];
        const Vector2 c = uvs[static_cast<std::size_t>(indices[t + 2])];
        // Half the cross product of two sides: corners (0, 0), (4, 0) and (0, 3) give 12 / 2 = 6.
        // The size is measured in the face's plane, not in the world, and abs leaves the winding
        // out of it.
        const float area = std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0f;
        // The factor allows for rounding when the area is worked out again from the stored
        // coordinates.
        EXPECT_LE(area, MeshGenerator::kMaximumArea * 1.0001f) << "triangle " << t / 3;
        EXPECT_GT(area, 0.0f) << "triangle " << t / 3;
    }
}

TEST_F(RefinedBodyTest, TheSurfaceIsPlacedThroughTheCurveLookupAtItsPlaneCoordinates) {
    ASSERT_TRUE(generator->CreateMesh());
    const engine::Mesh& body = *generator->GeneratedMesh();
    const int topVertices = 3 * generator->Stats().topTriangles;
    for (int i = 0; i < topVertices; ++i) {
        const Vector2 plane = body.uv(0)[static_cast<std::size_t>(i)];
        EXPECT_GE(plane.x, -15.0f - 1e-4f);
        EXPECT_LE(plane.x, 15.0f + 1e-4f);
        // The lookup takes the lateral first and the distance second, with zero offsets because
        // the surface lies on the curve itself and not on the keel.
        const Vector3 expected = curves::FormulaicCurveUtils::GetWorldPointFromDistanceLat(
            generator->CurvePoints(), plane.x, plane.y, Vector2::Zero(), Vector2::Zero(), curves::SideEnum::Top);
        EXPECT_LT(Vector3::Distance(body.vertices()[static_cast<std::size_t>(i)], expected), 1e-4f) << i;
    }
}

// The walls meet the surface and the underside edge to edge: every point where one face's edge is
// split is a vertex of the face across that edge too, so no crack opens between them.
TEST_F(RefinedBodyTest, WallsShareEverySplitOfTheEdgesTheyMeetAt) {
    // A straight samples into its two ends: refinement splits its long edges, differently on each face.
    engine::GameObject* pier = engine::GameObject::Create("pier");
    pier->AddComponent<curves::Straight>()->length = 300.0f;
    pier->AddComponent<curves::WidthFixed>()->width = 30.0f;
    pier->AddComponent<curves::RotationIdentity>();
    for (MeshGenerator* body : {generator, pier->AddComponent<MeshGenerator>()}) {
        SCOPED_TRACE(body->gameObject().name);
        WallsMeetTheirNeighbours(*body);
    }
    EXPECT_GT(pier->GetComponent<MeshGenerator>()->Stats().rounds, 1) << "the faces had splits to share";
}

void RefinedBodyTest::WallsMeetTheirNeighbours(MeshGenerator& generator) {
    ASSERT_TRUE(generator.CreateMesh());
    const engine::Mesh& body = *generator.GeneratedMesh();
    const auto& stats = generator.Stats();
    const auto& uvs = body.uv(0);
    const std::size_t top = 0;
    // With 4 triangles on the surface, 4 below and 2 on each wall, left is 24, right 30 and end
    // 36. The surface is later taken as the range up to left / 2, here 12, which relies on the
    // underside having as many triangles as the surface.
    const std::size_t left = 3u * static_cast<std::size_t>(stats.topTriangles + stats.bottomTriangles);
    const std::size_t right = left + 3u * static_cast<std::size_t>(stats.leftTriangles);
    const std::size_t end = right + 3u * static_cast<std::size_t>(stats.rightTriangles);
    // Collects the distances of a face's vertices along one edge. The set folds the copies that
    // neighbouring triangles hold of the same corner. The results are compared for exact equality
    // below, so both faces must store the very same float for a split, not one nearly equal.
    auto distancesAt = [&](std::size_t from, std::size_t to, float x) {
        std::set<float> distances;
        for (std::size_t i = from; i < to; ++i) {
            if (std::abs(uvs[i].x - x) < 1e-4f) {
                distances.insert(uvs[i].y);
            }
        }
        return distances;
    };
    // On a wall the first coordinate is the depth, from 0 at the surface to the length of the keel
    // offset at the foot.
    const float leftDepth = MeshGenerator::kBottomA.Magnitude();
    const float rightDepth = MeshGenerator::kBottomB.Magnitude();
    const std::set<float> surfaceLeft = distancesAt(top, left / 2, -15.0f);
    const std::set<float> surfaceRight = distancesAt(top, left / 2, 15.0f);
    // Refinement can add splits to an edge, but there must be at least as many distances on it as
    // the curve has points.
    EXPECT_GE(surfaceLeft.size(), generator.CurvePoints().size());
    EXPECT_EQ(distancesAt(left, right, 0.0f), surfaceLeft);
    EXPECT_EQ(distancesAt(left, right, leftDepth), surfaceLeft);
    EXPECT_EQ(distancesAt(right, end, 0.0f), surfaceRight);
    EXPECT_EQ(distancesAt(right, end, rightDepth), surfaceRight);

    // And in the world: the left wall's top edge lies on the surface's edge, its foot on the underside's.
    std::vector<Vector3> surfaceEdge;
    for (std::size_t i = top; i < left / 2; ++i) {
        if (std::abs(uvs[i].x + 15.0f) < 1e-4f) {
            surfaceEdge.push_back(body.vertices()[i]);
        }
    }
    for (std::size_t i = left; i < right; ++i) {
        if (uvs[i].x != 0.0f) {
            continue;
        }
        // Starts far above the distances met here, so an empty surface edge fails the check.
        float nearest = 1e9f;
        for (const Vector3& v : surfaceEdge) {
            nearest = std::min(nearest, Vector3::Distance(v, body.vertices()[i]));
        }
        EXPECT_LT(nearest, 1e-3f) << "wall vertex " << i;
    }
}

TEST_F(RefinedBodyTest, AVertexBeyondTheCurveIsPlacedAtItsEndWithALine) {
    ASSERT_TRUE(generator->CreateMesh());
    const float length = generator->CurveLength();
    engine::geometry::Triangulation beyond;
    beyond.triangles = {{0, 1, 2}};
    // Two corners lie 10 before the end and the third 5 past it, so one vertex alone falls
    // outside.
    const std::vector<Vector2> plane = {{-5.0f, length - 10.0f}, {5.0f, length - 10.0f}, {0.0f, length + 5.0f}};
    engine::Mesh mesh;
    engine::LogCapture log;
    generator->ConvertAndAddTriangulationToMesh(beyond, plane, mesh, Vector2::Zero(), Vector2::Zero(),
                                                curves::SideEnum::Top);
    ASSERT_EQ(mesh.vertexCount(), 3);
    bool logged = false;
    for (const engine::LogLine& line : log.Lines()) {
        logged = logged || line.message.find("Vertex point outside of Curve: ") == 0;
    }
    EXPECT_TRUE(logged);
    // The third corner has lateral 0, so the expected place is the centre of the last curve point:
    // the distance is held at the end and the vertex is not dropped.
    const Vector3 end = curves::FormulaicCurveUtils::GetPointABTop(*generator->CurvePoints().back(), 0.0f,
                                                                   Vector2::Zero(), Vector2::Zero());
    EXPECT_LT(Vector3::Distance(mesh.vertices()[2], end), 1e-4f);
}

} // namespace
} // namespace mesh
