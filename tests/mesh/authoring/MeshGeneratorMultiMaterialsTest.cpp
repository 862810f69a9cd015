/*
 * Checks the body builder that splits a track segment's mesh into a centre, border strips and
 * walls, each in its own sub-mesh. Two tests call the surface step directly on a hand-made
 * straight, so exact vertices and texture coordinates can be listed; one feeds single curve points
 * to the edge-coordinate function. The others run the whole build and look at the mesh, the child
 * object that shows it and the logged errors. A full build needs a curve, a width, a rotation and
 * a PolygonDebugDisplay in place before CreateMesh is called.
 */
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <mesh/BakedBody.h>
#include <mesh/BodyMaterials.h>
#include <mesh/MeshGeneratorMultiMaterials.h>
#include <mesh/MeshTestSupport.h>
#include <mesh/TrackBody.h>
#include <mesh/scenery/PolygonDebugDisplay.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace mesh {
namespace {

using engine::Vector2;
using testing::StraightPoints;

// The segment starts with the generator alone. That is enough for tests that hand
// GenerateTopSurface their own points; a test that calls CreateMesh on it must call GiveShape
// first.
class MultiMaterialsTest : public testing::MeshFixture {
protected:
    MultiMaterialsTest() {
        track::RegisterTrackComponents();
        segment = engine::GameObject::Create("harbourIn");
        generator = segment->AddComponent<MeshGeneratorMultiMaterials>();
    }
    // A helix 30 wide.
    void GiveShape() {
        auto* helix = segment->AddComponent<curves::Helix>();
        helix->radius = 90.0f;
        helix->degrees = 200.0f;
        helix->dropPerRevolution = 30.0f;
        segment->AddComponent<curves::WidthFixed>()->width = 30.0f;
        segment->AddComponent<curves::RotationIdentity>();
    }
    static std::set<int> Used(const std::vector<int>& indices) { return {indices.begin(), indices.end()}; }

    engine::GameObject* segment = nullptr;
    MeshGeneratorMultiMaterials* generator = nullptr;
};

// A surface 30 wide: the centre spans 14 (−7 … 7) with rows of two interior points 7 apart, each
// border strip 8 (−15 … −7 and 7 … 15) with the strip's 0 … 1 across it in set 0.
TEST_F(MultiMaterialsTest, AThirtyWideSurfaceHasAFourteenWideCentreAndEightWideStrips) {
    engine::Mesh mesh;
    // Set up by hand because GenerateTopSurface is called here without CreateMesh, and sub-meshes
    // are read by index below.
    mesh.SetSubMeshCount(3);
    const curves::CurvePointList points = StraightPoints(3, 10.0f, 15.0f, 15.0f);
    // The last argument selects the surface (false) or the underside (true). With a spacing of 10
    // the 14 wide centre does not fit one cell, so it gets two cells of 7, while a full 30 gets
    // three of 10.
    generator->GenerateTopSurface(points, mesh, Vector2::Zero(), Vector2::Zero(), 10.0f, false);
    const auto& uvs = mesh.uv(0);
    const auto& vertices = mesh.vertices();

    // The centre: its outline (3 points on each edge), then the rows.
    const std::vector<float> outlineX = {-7.0f, -7.0f, -7.0f, 7.0f, 7.0f, 7.0f};
    // Even rows hold the cell centres, −7 + 3.5 = −3.5 and 3.5; odd rows hold the left edges of
    // the cells, −7 and 0. The point at (−7, 10) repeats an outline point but still has its own
    // vertex.
    const std::vector<Vector2> interior = {{-3.5f, 0.0f}, {3.5f, 0.0f},   {-7.0f, 10.0f},
                                           {0.0f, 10.0f}, {-3.5f, 20.0f}, {3.5f, 20.0f}};
    ASSERT_GE(uvs.size(), outlineX.size() + interior.size());
    for (std::size_t i = 0; i < outlineX.size(); ++i) {
        EXPECT_FLOAT_EQ(uvs[i].x, outlineX[i]) << i;
    }
    for (std::size_t i = 0; i < interior.size(); ++i) {
        EXPECT_EQ(uvs[outlineX.size() + i], interior[i]) << i;
        // Lateral positions run along `left`; the straight's left is −x.
        EXPECT_FLOAT_EQ(vertices[outlineX.size() + i].x, -interior[i].x) << i;
    }
    const std::size_t centreVertices = outlineX.size() + interior.size();

    // The strips: their vertices after the centre's, 8 wide, 0 on the first edge and 1 on the second.
    const std::vector<int>& strips = mesh.GetTriangles(MeshGeneratorMultiMaterials::kBorderSubMesh);
    ASSERT_FALSE(strips.empty());
    // Each strip has three points on each of its two edges: 12 centre vertices + 2 · 6 = 24.
    ASSERT_EQ(vertices.size(), centreVertices + 12);
    for (std::size_t strip = 0; strip < 2; ++strip) {
        SCOPED_TRACE(strip == 0 ? "left strip" : "right strip");
        const std::size_t first = centreVertices + strip * 6;
        const float from = strip == 0 ? -15.0f : 7.0f;
        for (std::size_t i = 0; i < 6; ++i) {
            const bool firstEdge = i < 3;
            EXPECT_FLOAT_EQ(uvs[first + i].x, firstEdge ? 0.0f : 1.0f);
            EXPECT_FLOAT_EQ(-vertices[first + i].x, firstEdge ? from : from + 8.0f);
        }
    }
    // The surface needs two vertices at each point along −7 and 7, because the centre stores the
    // lateral position in set 0 and the strip stores 0 or 1. A shared vertex could hold only one
    // of them.
    for (int index : Used(strips)) {
        EXPECT_GE(index, static_cast<int>(centreVertices)) << "a strip triangle uses a centre vertex";
    }
    for (int index : Used(mesh.GetTriangles(MeshGeneratorMultiMaterials::kCentreSubMesh))) {
        EXPECT_LT(index, static_cast<int>(centreVertices)) << "a centre triangle uses a strip vertex";
    }
    EXPECT_TRUE(mesh.GetTriangles(MeshGeneratorMultiMaterials::kWallSubMesh).empty());
}

TEST_F(MultiMaterialsTest, TheUndersideSpansTheFullWidthWithoutStrips) {
    engine::Mesh mesh;
    mesh.SetSubMeshCount(3);
    const curves::CurvePointList points = StraightPoints(3, 10.0f, 15.0f, 15.0f);
    // Texture coordinates stay in the surface's own plane, so the keel offsets move the vertices
    // but the edges still read −15 and 15.
    generator->GenerateTopSurface(points, mesh, TrackBody::V1, TrackBody::V2, 10.0f, true);
    EXPECT_TRUE(mesh.GetTriangles(MeshGeneratorMultiMaterials::kBorderSubMesh).empty());
    EXPECT_FALSE(mesh.GetTriangles(MeshGeneratorMultiMaterials::kCentreSubMesh).empty());
    const auto& uvs = mesh.uv(0);
    EXPECT_FLOAT_EQ(uvs.front().x, -15.0f);
    EXPECT_FLOAT_EQ(uvs[3].x, 15.0f);
    // Three cells of 10 across the full width.
    EXPECT_EQ(uvs.size(), 6u + 3u + 3u + 3u);
    // The first interior point is the centre of the first cell, −15 + 5 = −10.
    EXPECT_FLOAT_EQ(uvs[6].x, -10.0f);
}

TEST_F(MultiMaterialsTest, ABuiltBodyHasThreeLooksTwoEqualUvSetsAndWhiteColours) {
    GiveShape();
    segment->AddComponent<PolygonDebugDisplay>();
    // Asserted, not expected, because the mesh pointer stays null after a failed build and is
    // dereferenced next.
    ASSERT_TRUE(generator->CreateMesh());
    const engine::Mesh& body = *generator->GeneratedMesh();
    ASSERT_TRUE(body.IsValid());
    ASSERT_EQ(body.subMeshCount(), 3);
    for (int subMesh = 0; subMesh < 3; ++subMesh) {
        EXPECT_FALSE(body.GetTriangles(subMesh).empty()) << subMesh;
    }
    EXPECT_EQ(body.uv(0).size(), static_cast<std::size_t>(body.vertexCount()));
    EXPECT_EQ(body.uv(1), body.uv(0));
    ASSERT_EQ(body.colors().size(), static_cast<std::size_t>(body.vertexCount()));
    EXPECT_TRUE(std::all_of(body.colors().begin(), body.colors().end(),
                            [](const engine::Color& c) { return c == engine::Color::White(); }));
    EXPECT_EQ(body.normals().size(), static_cast<std::size_t>(body.vertexCount()));

    // Every vertex knows how near the edges it lies, at its own distance along the segment; the walls
    // read 0 (left) and 1 (right) all the way down.
    const auto& edge = body.uv(MeshGeneratorMultiMaterials::kEdgeUvSet);
    ASSERT_EQ(edge.size(), static_cast<std::size_t>(body.vertexCount()));
    for (std::size_t i = 0; i < edge.size(); ++i) {
        ASSERT_GE(edge[i].x, 0.0f) << i;
        ASSERT_LE(edge[i].x, 1.0f) << i;
        ASSERT_FLOAT_EQ(edge[i].y, body.uv(0)[i].y) << i;
    }
    const std::set<int> walls = Used(body.GetTriangles(MeshGeneratorMultiMaterials::kWallSubMesh));
    // Compared exactly: wall vertices must carry the end values themselves, not a ramp value close
    // to them.
    const auto onAnEdge = [&](int index) {
        const float u = edge[static_cast<std::size_t>(index)].x;
        return u == 0.0f || u == 1.0f;
    };
    EXPECT_TRUE(std::all_of(walls.begin(), walls.end(), onAnEdge));
    const std::set<int> centre = Used(body.GetTriangles(MeshGeneratorMultiMaterials::kCentreSubMesh));
    // With 15 on either side the two ramps meet at the centre line, so 0.5 is read there alone; a
    // vertex at lateral −3.5 would read 0.5 · 11.5 / 15 ≈ 0.38. One vertex on that line is enough.
    EXPECT_TRUE(std::any_of(centre.begin(), centre.end(), [&](int index) {
        return edge[static_cast<std::size_t>(index)].x == 0.5f;
    })) << "the middle of a 30-wide surface reads 0.5";

    // Shown on the segment as a race shows a baked body, one material per sub-mesh.
    const engine::Transform* shown = segment->transform().Find(std::string(BakedBody::kChildName));
    ASSERT_NE(shown, nullptr);
    const auto* renderer = shown->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->sharedMaterials.size(), 3u);
    EXPECT_EQ(renderer->sharedMaterials[1]->name, BodyMaterials::kBorder);
}

// The edge coordinate across a surface: 0 at the left edge, 0.5 from 20 in until 20 from the right
// edge, 1 at the right edge; a surface narrower than 40 ramps over half its width on each side.
TEST(MultiMaterialsEdgeTest, TheEdgeCoordinateRampsOverTwentyUnitsFromEachEdge) {
    struct Case {
        float leftWidth;
        float rightWidth;
        float lateral;
        float u;
    };
    // The ramp is the smaller of 20 and half the total width. For 30 | 30 it is 20, so lateral
    // −20, which is 10 in, gives 0.5 · 10 / 20 = 0.25. For 15 | 15 it is 15, so lateral 7, which
    // is 8 from the right edge, gives 1 − 0.5 · 8 / 15 = 0.7333. For 10 | 40 half the total is 25,
    // so 20 applies and the left ramp ends at lateral 10.
    const Case cases[] = {
        {30.0f, 30.0f, -30.0f, 0.0f},
        {30.0f, 30.0f, -20.0f, 0.25f},
        {30.0f, 30.0f, -10.0f, 0.5f},
        {30.0f, 30.0f, 0.0f, 0.5f},
        {30.0f, 30.0f, 10.0f, 0.5f},
        {30.0f, 30.0f, 20.0f, 0.75f},
        {30.0f, 30.0f, 30.0f, 1.0f},
        {15.0f, 15.0f, -15.0f, 0.0f},
        {15.0f, 15.0f, -7.5f, 0.25f},
        {15.0f, 15.0f, 0.0f, 0.5f},
        {15.0f, 15.0f, 7.0f, 0.7333333f},
        {15.0f, 15.0f, 15.0f, 1.0f},
        {10.0f, 40.0f, -10.0f, 0.0f},
        {10.0f, 40.0f, 10.0f, 0.5f},
        {10.0f, 40.0f, 20.0f, 0.5f},
        {10.0f, 40.0f, 30.0f, 0.75f},
        {10.0f, 40.0f, 40.0f, 1.0f},
        // Beyond an edge (a strip's outline is never there, but a lookup may be) it stays at the edge's value.
        {30.0f, 30.0f, -35.0f, 0.0f},
        {30.0f, 30.0f, 35.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "widths " << c.leftWidth << " | " << c.rightWidth << " at " << c.lateral);
        // The checks rest on the two widths and on the distance 125, which must come back
        // unchanged as y.
        const curves::CurvePoint cp(0.5f, engine::Vector3::Zero(), {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, c.leftWidth,
                                    c.rightWidth, 125.0f, true, true, 0.0f);
        const Vector2 edge = MeshGeneratorMultiMaterials::EdgeProximity(cp, c.lateral);
        EXPECT_NEAR(edge.x, c.u, 1e-6f);
        EXPECT_EQ(edge.y, 125.0f);
    }
}

// Both refusals must leave the object as it was: CreateMesh returns false, no mesh is kept, no
// child is added, and the first error names the object and the reason.
TEST_F(MultiMaterialsTest, NothingIsBuiltWithoutTheDisplayOrOnANarrowSurface) {
    struct Case {
        const char* name;
        bool display;
        float endWidth;
        const char* message;
    };
    // Each case breaks one condition. Without the display the width goes from 40 to 30, wide
    // enough throughout; with it the surface shrinks to 16, where two strips of 8 leave no centre.
    const Case cases[] = {
        {"no display", false, 30.0f, "pier: Create Mesh of a multi-material body needs a PolygonDebugDisplay"},
        // From 40 wide to 10: 16 wide four fifths of the way along.
        {"narrow", true, 10.0f, "pier: the surface is 16 wide or less at "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* pier = engine::GameObject::Create("pier");
        auto* straight = pier->AddComponent<curves::Straight>();
        straight->length = 200.0f;
        auto* width = pier->AddComponent<curves::WidthLinear>();
        width->startingWidth = 40.0f;
        width->endingWidth = c.endWidth;
        pier->AddComponent<curves::RotationIdentity>();
        if (c.display) {
            pier->AddComponent<PolygonDebugDisplay>();
        }
        auto* bodyGenerator = pier->AddComponent<MeshGeneratorMultiMaterials>();
        engine::LogCapture log;
        EXPECT_FALSE(bodyGenerator->CreateMesh());
        EXPECT_EQ(bodyGenerator->GeneratedMesh(), nullptr);
        EXPECT_EQ(pier->transform().Find(std::string(BakedBody::kChildName)), nullptr) << "nothing is added";
        std::string errors;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == engine::Log::Level::Error) {
                errors += line.message + "\n";
            }
        }
        // Position 0 means the first error starts with the message; with no error logged the
        // search gives npos and the check fails too.
        EXPECT_EQ(errors.find(c.message), 0u) << errors;
        if (c.display) {
            // The width falls by 30 over 200, so 16 is reached at (40 − 16) / 30 · 200 = 160.
            EXPECT_NE(errors.find("at 160 along the segment"), std::string::npos) << errors;
        }
    }
}

} // namespace
} // namespace mesh
