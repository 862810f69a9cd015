/*
 * Runs the sample scenery generators and compares their meshes with counts and geometry worked out
 * by hand. A generator test adds the component to a new object, calls its build method and reads
 * the returned build: the polygon for the input points, the triangulation for triangles and merged
 * points, the mesh for what is shown. In the disc and the square a point and its vertex share an
 * index, while the refined plane and the demo give each triangle three vertices of its own. The
 * last tests cover the inside test, debug lines and SVG output.
 */
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/render/DebugLines.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <mesh/scenery/DelaunayDemo.h>
#include <mesh/scenery/PolygonDebugDisplay.h>
#include <mesh/scenery/SceneryComponents.h>
#include <mesh/scenery/SceneryTestComponents.h>
#include <mesh/scenery/UPolygon.h>
#include <mesh/scenery/authoring/PolygonSvg.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class SceneryTestFixture : public ::testing::Test {
protected:
    // The random generator and the debug lines are shared by the whole process. A fixed seed makes
    // the generated points repeatable, and clearing the lines lets a test count exactly those it
    // drew.
    SceneryTestFixture() {
        mesh::RegisterSceneryComponents();
        engine::Random::Seed(21);
        engine::DebugLines::Clear();
    }
    ~SceneryTestFixture() override { engine::DebugLines::Clear(); }
    engine::World world;
};

// The area is signed: counter-clockwise corners give a positive result, clockwise ones a negative
// one. (0, 0), (1, 0), (0, 1) gives 0.5, and swapping the last two gives -0.5. Checks for an area
// above 0 therefore test the winding as well.
float Area(Vector2 a, Vector2 b, Vector2 c) {
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

TEST_F(SceneryTestFixture, DiscWithAHoleUsesNoPointInsideTheHole) {
    auto* disc = GameObject::Create("Disc")->AddComponent<mesh::TrianglesOnly>();
    const mesh::SceneryBuild build = disc->GenerateMesh();
    const auto& points = build.polygon->points();
    ASSERT_EQ(points.size(), 100u + 30u + 6000u);
    EXPECT_EQ(build.mesh->vertexCount(), 6130);
    EXPECT_TRUE(build.mesh->normals().empty());
    EXPECT_TRUE(build.mesh->uv(0).empty());
    for (const auto& triangle : build.triangulation.triangles) {
        // Every triangle lies in the ring between the hole (radius 2) and the rim (radius 10).
        const Vector2 a = points[static_cast<std::size_t>(triangle[0])];
        const Vector2 b = points[static_cast<std::size_t>(triangle[1])];
        const Vector2 c = points[static_cast<std::size_t>(triangle[2])];
        const Vector2 centroid = (a + b + c) / 3.0f;
        // The limit is a little under 2 because the hole's edges are chords of its circle. With 30
        // even sides a chord's middle lies at 2 × cos 6° ≈ 1.989, so a thin triangle resting on it
        // can have its centroid inside the circle.
        ASSERT_GT(centroid.Magnitude(), 1.9f);
        ASSERT_LT(centroid.Magnitude(), 10.0f);
        ASSERT_GT(Area(a, b, c), 0.0f);
    }
    // Vertices carry the waves: height 3 sin θ sin(2π r / radius) over the plane point (x, z).
    const Vector3 v = build.mesh->vertices()[200];
    const Vector2 p = points[200];
    const float r = p.Magnitude();
    // With x passed first, the angle is measured from the +y axis, so sin θ is x / r. The point
    // (2.5, 0) has θ = 90° and a quarter wave, which gives the full height of 3.
    const float theta = std::atan2(p.x, p.y);
    EXPECT_NEAR(v.x, p.x, 1e-5f);
    EXPECT_NEAR(v.z, p.y, 1e-5f);
    EXPECT_NEAR(v.y, 3.0f * std::sin(theta) * std::sin(2.0f * 3.14159265f * r / 10.0f), 1e-3f);
}

TEST_F(SceneryTestFixture, SquareShowsTheTriangulationOfAllItsPoints) {
    auto* square = GameObject::Create("Square")->AddComponent<mesh::TrianglesOnlySquare>();
    const mesh::SceneryBuild build = square->GenerateMesh();
    const engine::Mesh& mesh = *build.mesh;
    // The 4 outline corners come with 121 grid points, 11 rows of 11. Rows are 0.1 apart and odd
    // ones are shifted by 0.05, which puts their last point at x = 1.05.
    ASSERT_EQ(mesh.vertexCount(), 125);
    const Vector3 corners[] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices()[static_cast<std::size_t>(i)], corners[i]);
    }
    // Grid points at the corners merge into the outline's; the five of odd rows at x = 1.05 lie
    // outside and belong to no triangle.
    EXPECT_EQ(build.triangulation.mergedDuplicates, 4);
    std::set<int> used;
    float area = 0.0f;
    for (const auto& triangle : build.triangulation.triangles) {
        used.insert(triangle.begin(), triangle.end());
        area += Area(build.polygon->points()[static_cast<std::size_t>(triangle[0])],
                     build.polygon->points()[static_cast<std::size_t>(triangle[1])],
                     build.polygon->points()[static_cast<std::size_t>(triangle[2])]);
    }
    EXPECT_EQ(used.size(), 125u - 4u - 5u);
    // A gap would pull the sum below the unit square's area and an overlap would push it above; a
    // flipped triangle would subtract.
    EXPECT_NEAR(area, 1.0f, 1e-4f);
    for (float y : {0.1f, 0.3f, 0.9f}) {
        bool found = false;
        for (int index : used) {
            found = found || (std::abs(mesh.vertices()[static_cast<std::size_t>(index)].x - 1.05f) < 1e-5f &&
                              std::abs(mesh.vertices()[static_cast<std::size_t>(index)].z - y) < 1e-5f);
        }
        EXPECT_FALSE(found) << y;
    }
}

TEST_F(SceneryTestFixture, TrackSectionSplitsItsStripOverTwoSubMeshes) {
    auto* section = GameObject::Create("Section")->AddComponent<mesh::TrackSection>();
    const mesh::SceneryBuild build = section->CreateMesh();
    ASSERT_EQ(build.mesh->subMeshCount(), 2);
    // Quad i joins vertices 2i to 2i + 3 as (2i, 2i + 2, 2i + 1) and (2i + 2, 2i + 3, 2i + 1).
    // Quads 0 and 2 go to the first sub-mesh and quad 1 to the second, and each sub-mesh has a
    // material.
    EXPECT_EQ(build.mesh->GetTriangles(0), (std::vector<int>{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}));
    EXPECT_EQ(build.mesh->GetTriangles(1), (std::vector<int>{2, 4, 3, 4, 5, 3}));
    EXPECT_EQ(build.mesh->vertices()[5], (Vector3{2.0f, -1.0f, 0.0f}));
    EXPECT_EQ(section->GetComponent<engine::MeshRenderer>()->sharedMaterials.size(), 2u);
}

TEST_F(SceneryTestFixture, RefinedPlaneGivesEveryTriangleItsOwnVertices) {
    auto* plane = GameObject::Create("Plane")->AddComponent<mesh::LinesToPlane>();
    const mesh::SceneryBuild build = plane->GeneratePlane();
    const engine::Mesh& mesh = *build.mesh;
    const std::size_t triangles = build.triangulation.triangles.size();
    ASSERT_GE(triangles, 3u);
    ASSERT_EQ(mesh.vertexCount(), static_cast<int>(3 * triangles));
    float total = 0.0f;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::size_t base = 3 * t;
        // Indices start from the triangle's last vertex, because the mesh winds opposite to the
        // stored corners, which are counter-clockwise in the plane.
        EXPECT_EQ(mesh.GetTriangles()[base], static_cast<int>(base + 2));
        const Vector3 a = mesh.vertices()[base];
        const Vector3 b = mesh.vertices()[base + 1];
        const Vector3 c = mesh.vertices()[base + 2];
        EXPECT_EQ(a.z + b.z + c.z, 0.0f);
        const float area = Area({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
        EXPECT_GT(area, 0.0f);
        EXPECT_LE(area, mesh::LinesToPlane::kMaximumArea + 1e-4f);
        total += area;
    }
    EXPECT_NEAR(total, 9.0f, 1e-4f);
}

TEST_F(SceneryTestFixture, DemoLeavesTheLogoFreeOfPoints) {
    auto* demo = GameObject::Create("Demo")->AddComponent<mesh::DelaunayDemo>();
    // The two distances are half extents: 2 × 8 / 0.5 = 32 columns and 2 × 4 / 0.5 = 16 rows. The
    // edges of the logo and its hole fall on cell borders, so no cell is split and the counts
    // below are exact.
    demo->distance = 8.0f;
    demo->verticalDistance = 4.0f;
    demo->boxDistance = 0.5f;
    demo->circleDistance = 0.2f;
    demo->logoOutline.points = {{-3.0f, -2.0f}, {3.0f, -2.0f}, {3.0f, 2.0f}, {-3.0f, 2.0f}};
    demo->holes.push_back({{{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}});
    const mesh::SceneryBuild build = demo->Generate();
    const auto& points = build.polygon->points();
    int inHole = 0;
    // The first four points are the outer outline's corners, so the scattered ones start at 4.
    for (std::size_t i = 4; i < points.size(); ++i) {
        const bool inLogo = demo->logoOutline.PointInPolygon(points[i]);
        const bool inAHole = demo->holes[0].PointInPolygon(points[i]);
        ASSERT_TRUE(!inLogo || inAHole) << points[i].x << ", " << points[i].y;
        inHole += inAHole ? 1 : 0;
    }
    // 32 × 16 cells, of which 12 × 8 lie in the logo and 4 × 4 of those in its hole.
    EXPECT_EQ(points.size(), 4u + 32u * 16u - 12u * 8u + 4u * 4u);
    EXPECT_EQ(inHole, 16);
    const engine::Mesh& mesh = *build.mesh;
    ASSERT_EQ(mesh.vertexCount(), static_cast<int>(3 * build.triangulation.triangles.size()));
    for (const Vector3& v : mesh.vertices()) {
        ASSERT_LE(std::abs(v.z), 0.5f);
    }
    EXPECT_EQ(demo->mesh, build.mesh);
}

TEST(UPolygonTest, EvenOddInsideTest) {
    // An L shape: the notch at the top right is outside.
    const mesh::UPolygon shape{{{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 2.0f}, {2.0f, 2.0f}, {2.0f, 4.0f}, {0.0f, 4.0f}}};
    struct Case {
        Vector2 point;
        bool inside;
    };
    // A point is inside when a ray from it crosses the outline an odd number of times. Going left,
    // (3, 3) crosses x = 2 and x = 0, so it is outside; (1, 3) crosses just x = 0, so it is
    // inside.
    const Case cases[] = {{{1.0f, 1.0f}, true},  {{3.0f, 1.0f}, true},   {{1.0f, 3.0f}, true},
                          {{3.0f, 3.0f}, false}, {{-1.0f, 1.0f}, false}, {{5.0f, 1.0f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(shape.PointInPolygon(c.point), c.inside);
    }
    // Two points enclose nothing, so even a point on their line is outside. The extra parentheses
    // keep the macro from splitting its argument at the commas.
    EXPECT_FALSE((mesh::UPolygon{{{0.0f, 0.0f}, {1.0f, 1.0f}}}).PointInPolygon({0.5f, 0.5f}));
}

TEST_F(SceneryTestFixture, DebugDisplayJoinsConsecutivePointsOpenEnded) {
    engine::geometry::Polygon polygon;
    const Vector2 outline[] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}};
    polygon.AddOutline(outline);
    polygon.AddPoint({1.0f, 0.5f});
    auto* display = GameObject::Create("Display")->AddComponent<mesh::PolygonDebugDisplay>();
    display->transform().SetPosition({50.0f, 0.0f, 0.0f});
    display->GenerateDebugDisplay(polygon);
    const auto& lines = engine::DebugLines::Lines();
    ASSERT_EQ(lines.size(), 3u);
    // The lines stay in the polygon's own coordinates: the display's position of x = 50 is not
    // added.
    EXPECT_EQ(lines[1].from, (Vector3{2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(lines[1].to, (Vector3{2.0f, 2.0f, 0.0f}));
    // The last outline point leads on to the free point; nothing closes the outline.
    EXPECT_EQ(lines[2].to, (Vector3{1.0f, 0.5f, 0.0f}));

    const engine::geometry::Triangulation triangulation = engine::geometry::Triangulate(polygon);
    const std::string svg = mesh::PolygonSvg::Draw(polygon, triangulation);
    EXPECT_NE(svg.find("<polygon"), std::string::npos);
    // Each triangle is drawn as one path closed by a Z, while just the free point gets a circle,
    // not the outline's corners.
    EXPECT_EQ(std::count(svg.begin(), svg.end(), 'Z'), static_cast<long>(triangulation.triangles.size()));
    std::size_t circles = 0;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) {
        ++circles;
    }
    EXPECT_EQ(circles, 1u);
}

} // namespace
