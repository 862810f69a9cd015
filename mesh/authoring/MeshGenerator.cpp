#include <curves/CurveInterfaces.h>
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/geometry/Triangulator.h>
#include <engine/log/Log.h>
#include <mesh/MeshGenerator.h>
#include <mesh/WireframeBaker.h>
#include <mesh/authoring/BodyDisplay.h>
#include <mesh/authoring/BodyFace.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <vector>

namespace mesh {

using curves::CurvePoint;
using curves::CurvePointList;
using curves::FormulaicCurveUtils;
using engine::Vector2;
using engine::Vector3;
namespace geometry = engine::geometry;

namespace {

// Rounds of triangulation allowed for the faces to agree on their shared edges (two or three do).
constexpr int kMaxRounds = 8;

// Distances along the segment where a body edge is split besides the sampled points.
using EdgeSplits = std::set<float>;

// One edge of a face's outline in the parameter plane: its points in order of distance.
struct Edge {
    std::vector<Vector2> points;

    // The edge's lateral position at `distance` (a distance within the edge).
    float LateralAt(float distance) const {
        auto after = std::lower_bound(points.begin(), points.end(), distance,
                                      [](const Vector2& point, float y) { return point.y < y; });
        if (after == points.begin()) {
            return points.front().x;
        }
        if (after == points.end()) {
            return points.back().x;
        }
        const Vector2& a = *(after - 1);
        const Vector2& b = *after;
        const float t = b.y > a.y ? (distance - a.y) / (b.y - a.y) : 0.0f;
        return a.x + (b.x - a.x) * t;
    }
};

// An edge through the sampled points at `lateral(point)` and through the splits at the edge's
// position there.
template <typename Lateral>
Edge MakeEdge(const CurvePointList& points, const EdgeSplits& splits, Lateral lateral) {
    Edge sampled;
    for (const auto& point : points) {
        sampled.points.push_back({lateral(*point), point->cumDist});
    }
    if (splits.empty()) {
        return sampled;
    }
    Edge edge;
    auto split = splits.begin();
    for (const Vector2& point : sampled.points) {
        for (; split != splits.end() && *split <= point.y; ++split) {
            if (*split < point.y) {
                edge.points.push_back({sampled.LateralAt(*split), *split});
            }
        }
        edge.points.push_back(point);
    }
    return edge;
}

float LeftEdge(const CurvePoint& point) {
    return -point.leftWidth;
}
float RightEdge(const CurvePoint& point) {
    return point.rightWidth;
}
// A wall's edge at a fixed depth.
auto AtDepth(float depth) {
    return [depth](const CurvePoint&) { return depth; };
}

// A face's outline: the first edge in order of distance, the second back.
geometry::Polygon Outline(const Edge& first, const Edge& second) {
    std::vector<Vector2> ring = first.points;
    ring.insert(ring.end(), second.points.rbegin(), second.points.rend());
    geometry::Polygon polygon;
    polygon.AddOutline(ring);
    return polygon;
}

geometry::Triangulation Refine(const geometry::Polygon& polygon) {
    geometry::TriangulationOptions options;
    options.conformingDelaunay = true;
    options.maximumArea = MeshGenerator::kMaximumArea;
    return geometry::Triangulate(polygon, options);
}

// Adds to `splits` the distances of the points refinement added on `edge`; true when any was new.
bool CollectSplits(const geometry::Triangulation& result, const Edge& edge, EdgeSplits& splits) {
    bool added = false;
    const float first = edge.points.front().y;
    const float last = edge.points.back().y;
    for (const Vector2& point : result.addedPoints) {
        if (point.y <= first || point.y >= last) {
            continue;
        }
        const float lateral = edge.LateralAt(point.y);
        if (std::abs(point.x - lateral) > 1e-4f * (1.0f + std::abs(lateral))) {
            continue;
        }
        auto onEdge = std::lower_bound(edge.points.begin(), edge.points.end(), point.y,
                                       [](const Vector2& p, float y) { return p.y < y; });
        if (onEdge != edge.points.end() && onEdge->y == point.y) {
            continue;
        }
        added = splits.insert(point.y).second || added;
    }
    return added;
}

Vector2 PlanePoint(const geometry::Triangulation& triMesh, const std::vector<Vector2>& planePoints, int index) {
    const auto inputs = static_cast<int>(planePoints.size());
    return index < inputs ? planePoints[static_cast<std::size_t>(index)]
                          : triMesh.addedPoints[static_cast<std::size_t>(index - inputs)];
}

} // namespace

void MeshGenerator::ConvertAndAddTriangulationToMesh(const geometry::Triangulation& triMesh,
                                                     const std::vector<Vector2>& planePoints, engine::Mesh& mesh,
                                                     Vector2 Aoffset, Vector2 Boffset, SideEnum side, float depth) {
    // A wall's plane runs 0 … depth down the wall; the lookup wants the fraction of the way down.
    const bool wall = side == SideEnum::Left || side == SideEnum::Right;
    const bool reversed = side == SideEnum::Bottom || side == SideEnum::Left;
    std::vector<Vector3> vertices = mesh.vertices();
    std::vector<Vector2> uvs = mesh.uv(0);
    std::vector<int> indices = mesh.GetTriangles();
    int base = mesh.vertexCount();
    for (const auto& triangle : triMesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const Vector2 point = PlanePoint(triMesh, planePoints, triangle[static_cast<std::size_t>(k)]);
            const float lateral = wall ? point.x / depth : point.x;
            vertices.push_back(FormulaicCurveUtils::GetWorldPointFromDistanceLat(_curvePoints, lateral, point.y,
                                                                                 Aoffset, Boffset, side));
            uvs.push_back(point);
        }
        if (reversed) {
            indices.insert(indices.end(), {base + 2, base + 1, base});
        } else {
            indices.insert(indices.end(), {base + 1, base + 2, base});
        }
        base += 3;
    }
    mesh.SetVertices(std::move(vertices));
    mesh.SetUVs(0, std::move(uvs));
    mesh.SetTriangles(std::move(indices));
}

void MeshGenerator::GenerateTriMesh(const CurvePointList& curvePoints) {
    const auto start = std::chrono::steady_clock::now();
    _stats = {};
    _curvePoints = curvePoints;
    _curveLength = _curvePoints.back()->cumDist;
    const Vector2 leftOffset = kBottomA;
    const Vector2 rightOffset = kBottomB;
    const float leftDepth = leftOffset.Magnitude();
    const float rightDepth = rightOffset.Magnitude();

    // The surface, the underside and each wall meet along the −leftWidth and the +rightWidth edge.
    // Refinement may split an edge on one face and not on the other; the splits of every face go into
    // the outlines of all faces on that edge until no face adds another, so that they meet edge to edge.
    EdgeSplits leftSplits;
    EdgeSplits rightSplits;
    geometry::Polygon surface;
    geometry::Polygon leftWall;
    geometry::Polygon rightWall;
    geometry::Triangulation surfaceMesh;
    geometry::Triangulation leftMesh;
    geometry::Triangulation rightMesh;
    for (int round = 1; round <= kMaxRounds; ++round) {
        _stats.rounds = round;
        const Edge surfaceLeft = MakeEdge(_curvePoints, leftSplits, LeftEdge);
        const Edge surfaceRight = MakeEdge(_curvePoints, rightSplits, RightEdge);
        const Edge leftTop = MakeEdge(_curvePoints, leftSplits, AtDepth(0.0f));
        const Edge leftBottom = MakeEdge(_curvePoints, leftSplits, AtDepth(leftDepth));
        const Edge rightTop = MakeEdge(_curvePoints, rightSplits, AtDepth(0.0f));
        const Edge rightBottom = MakeEdge(_curvePoints, rightSplits, AtDepth(rightDepth));
        surface = Outline(surfaceLeft, surfaceRight);
        leftWall = Outline(leftTop, leftBottom);
        rightWall = Outline(rightTop, rightBottom);
        if (round == 1) {
            engine::Log::Info("max cum dist: {0}", _curveLength);
        }
        surfaceMesh = Refine(surface);
        leftMesh = Refine(leftWall);
        rightMesh = Refine(rightWall);

        bool changed = CollectSplits(surfaceMesh, surfaceLeft, leftSplits);
        changed = CollectSplits(surfaceMesh, surfaceRight, rightSplits) || changed;
        changed = CollectSplits(leftMesh, leftTop, leftSplits) || changed;
        changed = CollectSplits(leftMesh, leftBottom, leftSplits) || changed;
        changed = CollectSplits(rightMesh, rightTop, rightSplits) || changed;
        changed = CollectSplits(rightMesh, rightBottom, rightSplits) || changed;
        if (!changed) {
            break;
        }
        if (round == kMaxRounds) {
            engine::Log::Warning("{0}: the faces' shared edges still differ after {1} rounds of refinement",
                                 gameObject().name, kMaxRounds);
        }
    }

    auto body = std::make_shared<engine::Mesh>();
    // The underside has the surface's outline, and the same outline triangulates the same way.
    ConvertAndAddTriangulationToMesh(surfaceMesh, surface.points(), *body, Vector2::Zero(), Vector2::Zero(),
                                     SideEnum::Top);
    ConvertAndAddTriangulationToMesh(surfaceMesh, surface.points(), *body, kBottomA, kBottomB, SideEnum::Bottom);
    ConvertAndAddTriangulationToMesh(leftMesh, leftWall.points(), *body, leftOffset, Vector2::Zero(), SideEnum::Left,
                                     leftDepth);
    ConvertAndAddTriangulationToMesh(rightMesh, rightWall.points(), *body, rightOffset, Vector2::Zero(),
                                     SideEnum::Right, rightDepth);
    _stats.topTriangles = static_cast<int>(surfaceMesh.triangles.size());
    _stats.bottomTriangles = _stats.topTriangles;
    _stats.leftTriangles = static_cast<int>(leftMesh.triangles.size());
    _stats.rightTriangles = static_cast<int>(rightMesh.triangles.size());
    engine::Log::Info("no verts: {0}", body->vertexCount());
    engine::Log::Info("no uvs: {0}", body->uv(0).size());

    body->RecalculateNormals();
    // Every triangle has its own corners, so the body's wireframe look can draw the refined triangles' edges.
    WireframeBaker::Bake(*body);
    _mesh = body;
    ShowBakedBody(gameObject(), _mesh);
    _stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::Log::Info("Mesh generation time: {0}", _stats.seconds);
}

bool MeshGenerator::CreateMesh() {
    const CurvePointList points = SampleBodySegment(gameObject(), _widthDef);
    if (points.empty()) {
        return false;
    }
    GenerateTriMesh(points);
    return true;
}

} // namespace mesh
