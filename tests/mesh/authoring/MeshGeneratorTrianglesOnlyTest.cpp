/*
 * Exercises the body generator that triangulates each face from its outline and staggered interior
 * points. Some tests call single steps, for the surface, a wall contour or the power lines, on a
 * hand-made straight; others give the segment a shape and run CreateMesh. The whole-body test
 * reads two meshes: the triangulated one, where triangles of a face share vertices, and the
 * generated one, where each triangle has its own. Stats gives the counts by which faces are found
 * in the arrays. The power line tests also depend on the shared random generator, which they seed
 * before each run.
 */
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <engine/render/MeshFilter.h>
#include <mesh/MeshAsset.h>
#include <mesh/MeshGeneratorTrianglesOnly.h>
#include <mesh/MeshTestSupport.h>
#include <mesh/TrackBody.h>
#include <mesh/WireframeBaker.h>
#include <track/PowerLine2.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace mesh {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::StraightPoints;

class TrianglesOnlyTest : public testing::MeshFixture {
protected:
    TrianglesOnlyTest() {
        track::RegisterTrackComponents();
        generator = engine::GameObject::Create("segment")->AddComponent<MeshGeneratorTrianglesOnly>();
    }
    MeshGeneratorTrianglesOnly* generator = nullptr;
};

// The interior points of the first rows of a straight run: those after the outline, in order.
std::vector<Vector2> InteriorPoints(const engine::Mesh& mesh, int outlinePoints) {
    // Takes everything after the outline, so the mesh must hold a single surface and nothing after
    // it.
    const auto& uvs = mesh.uv(0);
    return {uvs.begin() + outlinePoints, uvs.end()};
}

// The width is cut into equal cells no wider than the spacing of 20. Even rows take the cell
// centres, odd rows the left cell edges: for 10 | 20 the cells are 15, giving −10 + 7.5 = −2.5 and
// 12.5, then −10 and 5.
TEST_F(TrianglesOnlyTest, InteriorRowsAreStaggeredAcrossTheWidth) {
    struct Case {
        float leftWidth;
        float rightWidth;
        std::vector<float> evenRow;
        std::vector<float> oddRow;
    };
    const Case cases[] = {
        // W = 20: one cell, its centre on even rows, the left edge on odd rows.
        {8.0f, 12.0f, {2.0f}, {-8.0f}},
        // W = 30: two cells of 15.
        {10.0f, 20.0f, {-2.5f, 12.5f}, {-10.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftWidth + c.rightWidth);
        engine::Mesh mesh;
        generator->GenerateTopSurface(StraightPoints(2, 20.0f, c.leftWidth, c.rightWidth), mesh, Vector2::Zero(),
                                      Vector2::Zero(), 20.0f, false);
        const std::vector<Vector2> interior = InteriorPoints(mesh, generator->Stats().top.outlinePoints);
        // The merged point is still counted here, because it stays in the vertex list even though
        // the triangulation does without it.
        ASSERT_EQ(interior.size(), c.evenRow.size() + c.oddRow.size());
        for (std::size_t i = 0; i < c.evenRow.size(); ++i) {
            EXPECT_FLOAT_EQ(interior[i].x, c.evenRow[i]);
            EXPECT_FLOAT_EQ(interior[i].y, 0.0f);
        }
        for (std::size_t i = 0; i < c.oddRow.size(); ++i) {
            EXPECT_FLOAT_EQ(interior[c.evenRow.size() + i].x, c.oddRow[i]);
            EXPECT_FLOAT_EQ(interior[c.evenRow.size() + i].y, 20.0f);
        }
        // The odd row's first point is the outline's and is merged away.
        EXPECT_EQ(generator->Stats().top.mergedDuplicates, 1);
    }
}

TEST_F(TrianglesOnlyTest, UndersideIsTheSurfaceReversedAndOffset) {
    const curves::CurvePointList points = StraightPoints(6, 20.0f, 12.0f, 9.0f);
    engine::Mesh mesh;
    generator->GenerateTopSurface(points, mesh, Vector2::Zero(), Vector2::Zero(), 20.0f, false);
    // Copied, because the next call appends the underside to the same mesh and the surface's
    // triangles are still needed for comparison.
    const std::vector<int> surface = mesh.GetTriangles();
    const int base = mesh.vertexCount();
    generator->GenerateTopSurface(points, mesh, TrackBody::V1, TrackBody::V2, 20.0f, true);
    const std::vector<int>& all = mesh.GetTriangles();
    ASSERT_EQ(all.size(), surface.size() * 2);
    for (std::size_t t = 0; t < surface.size(); t += 3) {
        // Both faces number their vertices alike, so a surface triangle 0, 1, 2 with base 24
        // becomes 26, 25, 24. The swapped ends turn the winding round, and the face looks down
        // instead of up.
        EXPECT_EQ(all[surface.size() + t], base + surface[t + 2]);
        EXPECT_EQ(all[surface.size() + t + 1], base + surface[t + 1]);
        EXPECT_EQ(all[surface.size() + t + 2], base + surface[t]);
    }
    // Same parameter plane, the vertices on the keel: the −leftWidth edge 12 in and 26 down.
    EXPECT_EQ(mesh.uv(0)[0], mesh.uv(0)[static_cast<std::size_t>(base)]);
    const Vector3 keel = mesh.vertices()[static_cast<std::size_t>(base)];
    const Vector3 expected =
        MeshGeneratorTrianglesOnly::GetAdjustedWorldPosition(*points[0], -12.0f, TrackBody::V1, TrackBody::V2);
    EXPECT_EQ(keel, expected);
    EXPECT_FLOAT_EQ(keel.y, -26.0f);
}

TEST_F(TrianglesOnlyTest, WallsReachDownToTheKeelCorners) {
    struct Case {
        bool isLeft;
        float depth;
    };
    // The depth is the length of the keel offset: √(12² + 26²) = √820 on the left and √(6² + 8²) =
    // 10 on the right.
    const Case cases[] = {{true, std::sqrt(820.0f)}, {false, 10.0f}};
    const curves::CurvePointList points = StraightPoints(3, 20.0f, 10.0f, 10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isLeft ? "left" : "right");
        std::vector<Vector3> vertices;
        std::vector<engine::Color> colors;
        std::vector<Vector2> uvs;
        // The contour goes along the surface edge and comes back along the keel: points 0 to 2 at
        // depth 0, then 3 to 5 at full depth with the distance falling from 40 to 0. Points 0 and
        // 5 are therefore the top and foot of the wall at the same distance.
        const std::vector<Vector2> outline = MeshGeneratorTrianglesOnly::GetSideContour(
            points, TrackBody::V1, TrackBody::V2, c.isLeft, &vertices, &colors, &uvs);
        ASSERT_EQ(outline.size(), 6u);
        EXPECT_FLOAT_EQ(outline[0].x, 0.0f);
        EXPECT_FLOAT_EQ(outline[2].x, 0.0f);
        EXPECT_FLOAT_EQ(outline[3].x, c.depth);
        EXPECT_FLOAT_EQ(outline[3].y, 40.0f);
        EXPECT_FLOAT_EQ(outline[5].y, 0.0f);
        // The wall runs from the surface edge to its keel corner, as long as the outline is deep.
        EXPECT_NEAR(Vector3::Distance(vertices[0], vertices[5]), c.depth, 1e-4f);
    }
}

// Every face of a body built from a sampled segment: a triangulation of its outline with no triangle
// wound the wrong way or lying outside it, and (Euler) one triangle for each outline point plus two for
// each interior point it uses, less two.
TEST_F(TrianglesOnlyTest, EveryFaceTriangulatesItsOutlineExactly) {
    engine::GameObject& segment = generator->gameObject();
    auto* helix = segment.AddComponent<curves::Helix>();
    helix->radius = 90.0f;
    helix->degrees = 300.0f;
    helix->dropPerRevolution = 30.0f;
    auto* width = segment.AddComponent<curves::WidthSine>();
    width->amplitude = 6.0f;
    width->vertical_offset = 16.0f;
    width->phase_offset = 0.0f;
    segment.AddComponent<curves::RotationIdentity>();
    ASSERT_TRUE(generator->CreateMesh());

    // The triangulated mesh is used for the counts, since its triangles share vertices; with
    // separate vertices the relation between points and triangles would not hold.
    const engine::Mesh& body = *generator->TriangulatedMesh();
    const auto& stats = generator->Stats();
    const auto& uvs = body.uv(0);
    const std::vector<int>& indices = body.GetTriangles();
    // Both starts move on by one face per turn, so the list below has to name the faces in the
    // order they are stored.
    int firstVertex = 0;
    std::size_t firstIndex = 0;
    const std::pair<const char*, const MeshGeneratorTrianglesOnly::FaceStats*> faces[] = {
        {"top", &stats.top},
        {"underside", &stats.underside},
        {"left wall", &stats.leftWall},
        {"right wall", &stats.rightWall}};
    for (const auto& [name, face] : faces) {
        SCOPED_TRACE(name);
        // The underside and the left wall are stored with the opposite winding; their triangles
        // are turned back below so that one sign test fits the four faces.
        const bool reversed = face == &stats.underside || face == &stats.leftWall;
        std::vector<Vector2> outline(uvs.begin() + firstVertex, uvs.begin() + firstVertex + face->outlinePoints);
        // Cross divided by length is the distance from the edge's line, so the limit is 1e-6 in
        // the plane. Along between 0 and length² keeps the point between the ends: from (0, 0) to
        // (0, 20), the point (0, 5) gives cross 0 and along 100 out of 400. An edge of length 0
        // has no direction and matches its own point alone.
        auto onOutline = [&](Vector2 p) {
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const Vector2 a = outline[i];
                const Vector2 b = outline[(i + 1) % outline.size()];
                const Vector2 ab{b.x - a.x, b.y - a.y};
                const float length = std::sqrt(ab.x * ab.x + ab.y * ab.y);
                const float cross = ab.x * (p.y - a.y) - ab.y * (p.x - a.x);
                const float along = ab.x * (p.x - a.x) + ab.y * (p.y - a.y);
                if ((length == 0.0f && p.x == a.x && p.y == a.y) ||
                    (length > 0.0f && std::abs(cross) <= 1e-6f * length && along >= 0.0f && along <= length * length)) {
                    return true;
                }
            }
            return false;
        };
        // Counts the edges crossed going from the point towards larger x; an odd count means
        // inside. The first condition passes over edges with equal y at both ends, which also
        // keeps the divisor from being zero. j trails i and starts at the last point, so the
        // closing edge is included.
        auto inside = [&](Vector2 p) {
            bool in = false;
            for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                if ((outline[i].y > p.y) != (outline[j].y > p.y) &&
                    p.x < (outline[j].x - outline[i].x) * (p.y - outline[i].y) / (outline[j].y - outline[i].y) +
                              outline[i].x) {
                    in = !in;
                }
            }
            return in;
        };

        std::set<int> used;
        const std::size_t count = static_cast<std::size_t>(face->triangles) * 3;
        for (std::size_t t = firstIndex; t < firstIndex + count; t += 3) {
            int a = indices[t];
            int b = indices[t + 1];
            int c = indices[t + 2];
            if (reversed) {
                std::swap(a, c);
            }
            used.insert({a, b, c});
            const Vector2 pa = uvs[static_cast<std::size_t>(a)];
            const Vector2 pb = uvs[static_cast<std::size_t>(b)];
            const Vector2 pc = uvs[static_cast<std::size_t>(c)];
            const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
            EXPECT_GT(area, 0.0f) << "triangle " << (t - firstIndex) / 3 << " is not counter-clockwise";
            // The centre is tested because the corners may lie on the outline itself, where the
            // crossing count does not decide reliably.
            const Vector2 centre{(pa.x + pb.x + pc.x) / 3.0f, (pa.y + pb.y + pc.y) / 3.0f};
            EXPECT_TRUE(inside(centre)) << "triangle " << (t - firstIndex) / 3 << " lies outside the outline";
        }
        int boundary = 0;
        int interior = 0;
        for (int vertex : used) {
            EXPECT_GE(vertex, firstVertex);
            EXPECT_LT(vertex, firstVertex + face->outlinePoints + face->interiorPoints);
            (onOutline(uvs[static_cast<std::size_t>(vertex)]) ? boundary : interior) += 1;
        }
        // Every outline point is used; interior points lying on the outline count as outline points.
        EXPECT_GE(boundary, face->outlinePoints);
        // An outline of 4 points with 1 interior point gives 4 + 2 · 1 − 2 = 4 triangles.
        EXPECT_EQ(face->triangles, boundary + 2 * interior - 2);
        // Points added by the triangulation would break the step to the next face, which counts
        // outline and interior points alone.
        EXPECT_EQ(face->addedPoints, 0);

        firstVertex += face->outlinePoints + face->interiorPoints;
        firstIndex += count;
    }
    EXPECT_EQ(firstVertex, body.vertexCount());
    EXPECT_EQ(firstIndex, indices.size());
    // Faceted: three vertices of its own per triangle, with the wireframe data beside them.
    const engine::Mesh& shown = *generator->GeneratedMesh();
    EXPECT_EQ(shown.vertexCount(), static_cast<int>(indices.size()));
    EXPECT_EQ(shown.uv(WireframeBaker::kUvSet).size(), indices.size());
}

TEST_F(TrianglesOnlyTest, PowerLinesStandWhereTheFirstDrawIsBelowAQuarter) {
    const curves::CurvePointList points = StraightPoints(40, 20.0f, 15.0f, 15.0f);
    // The test replays the generator's random draws to work out the expected poses, then seeds
    // again with the same value and lets the generator draw. One draw more or less, or a changed
    // order, shifts everything after it.
    for (std::uint64_t seed : {3u, 17u, 99u}) {
        SCOPED_TRACE(seed);
        // The draws as the placement makes them: one per point, a second for those that pass.
        engine::Random::Seed(seed);
        // Each copy half-way down its wall, along the track, its up axis square to the wall and pointing
        // out of the body on either side.
        struct Pose {
            Vector3 position;
            Vector3 forward;
            Vector3 up;
        };
        std::vector<Pose> expected;
        for (const auto& point : points) {
            if (engine::Random::Value() < 0.25f) {
                const bool isLeft = engine::Random::Value() < 0.5f;
                const float edge = isLeft ? -point->leftWidth : point->rightWidth;
                const Vector3 top = MeshGeneratorTrianglesOnly::GetAdjustedWorldPosition(*point, edge, Vector2::Zero(),
                                                                                         Vector2::Zero());
                const Vector3 bottom =
                    MeshGeneratorTrianglesOnly::GetAdjustedWorldPosition(*point, edge, TrackBody::V1, TrackBody::V2);
                // On this straight the −leftWidth wall stands at +x, the +rightWidth wall at −x.
                const Vector3 up = isLeft ? Vector3{26.0f, -12.0f, 0.0f} : Vector3{-8.0f, -6.0f, 0.0f};
                // The wall on +x runs by (−12, −26) to the keel, and 26 · −12 + −12 · −26 = 0
                // shows that up is square to it; the other wall runs by (6, −8), where −8 · 6 + −6
                // · −8 = 0.
                expected.push_back({top + (bottom - top) * 0.5f, point->tangent, up.Normalized()});
            }
        }
        // A seed that places nothing would let the loop below pass without checking a single pose.
        ASSERT_FALSE(expected.empty());

        engine::Random::Seed(seed);
        generator->GeneratePowerLinePoints(points, {12.0f, -26.0f, 0.0f}, {-6.0f, -8.0f, 0.0f});
        const engine::Transform* root = generator->transform().Find(MeshGeneratorTrianglesOnly::kPowerlinesRootName);
        ASSERT_NE(root, nullptr);
        // The generator is reused for the next seed, so a new run must replace the earlier copies;
        // leftovers would make this count wrong.
        ASSERT_EQ(root->ChildCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < root->ChildCount(); ++i) {
            const engine::GameObject& cable = root->GetChild(i)->gameObject();
            const Pose& pose = expected[static_cast<std::size_t>(i)];
            EXPECT_EQ(cable.transform().LocalPosition(), pose.position);
            const engine::Quaternion rotation = cable.transform().LocalRotation();
            // Turned axes are compared instead of quaternions, because a quaternion and its
            // negative describe the same rotation.
            for (const auto& [actual, wanted] : {std::pair{rotation * Vector3::Forward(), pose.forward},
                                                 std::pair{rotation * Vector3::Up(), pose.up}}) {
                EXPECT_NEAR(actual.x, wanted.x, 1e-5f);
                EXPECT_NEAR(actual.y, wanted.y, 1e-5f);
                EXPECT_NEAR(actual.z, wanted.z, 1e-5f);
            }
            ASSERT_NE(cable.GetComponent<track::PowerLine2>(), nullptr);
            EXPECT_FLOAT_EQ(cable.GetComponent<track::PowerLine2>()->Width(), 6.0f);
        }
        EXPECT_EQ(generator->Stats().powerLines, root->ChildCount());
    }
}

TEST_F(TrianglesOnlyTest, NoFirstDrawBelowAQuarterLeavesAnEmptyRoot) {
    const curves::CurvePointList points = StraightPoints(3, 20.0f, 10.0f, 10.0f);
    std::uint64_t seed = 1;
    // Looks for a seed whose first three draws, one for each point, are 0.25 or more. With even
    // draws about 0.75³ ≈ 42 percent of seeds do, so the search should end quickly. When && stops
    // early the skipped draws do not matter, as the next round seeds afresh.
    for (;; ++seed) {
        engine::Random::Seed(seed);
        if (engine::Random::Value() >= 0.25f && engine::Random::Value() >= 0.25f && engine::Random::Value() >= 0.25f) {
            break;
        }
    }
    // The search has used up the draws, so the seed is set again to repeat them.
    engine::Random::Seed(seed);
    generator->GeneratePowerLinePoints(points, {12.0f, -26.0f, 0.0f}, {-6.0f, -8.0f, 0.0f});
    const engine::Transform* root = generator->transform().Find(MeshGeneratorTrianglesOnly::kPowerlinesRootName);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ChildCount(), 0);
}

// The arrays are compared exactly, so the file must keep each float unrounded and the vertices and
// triangles in order. The wireframe set has to survive as well as set 0.
TEST_F(TrianglesOnlyTest, ABakedBodyReadsBackAsTheSameMesh) {
    engine::GameObject& segment = generator->gameObject();
    segment.AddComponent<curves::Circle>()->radius = 120.0f;
    segment.GetComponent<curves::Circle>()->degrees = 90.0f;
    segment.AddComponent<curves::WidthFixed>()->width = 30.0f;
    segment.AddComponent<curves::RotationIdentity>();
    ASSERT_TRUE(generator->CreateMesh());
    const engine::Mesh& baked = *generator->GeneratedMesh();

    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "baked_body.glb";
    MeshAsset::Write(file, baked, {42, "abc", "MeshGeneratorTrianglesOnly"});
    const MeshAsset read = MeshAsset::Read(file);
    EXPECT_EQ(read.info.seed, 42u);
    EXPECT_EQ(read.info.inputHash, "abc");
    EXPECT_EQ(read.mesh->vertices(), baked.vertices());
    EXPECT_EQ(read.mesh->normals(), baked.normals());
    EXPECT_EQ(read.mesh->triangles(), baked.triangles());
    EXPECT_EQ(read.mesh->uv(0), baked.uv(0));
    EXPECT_EQ(read.mesh->uv(WireframeBaker::kUvSet), baked.uv(WireframeBaker::kUvSet));
}

} // namespace
} // namespace mesh
