/*
 * Builds a track segment's body as one triangle mesh and hangs power lines along its edges.
 * CreateMesh samples the segment and passes it to GenerateTriMesh, which resamples it evenly,
 * appends top, underside and two walls to a shared mesh, places the cables, then facets, bakes and
 * shows the result. Each face is triangulated in a flat plane against cumDist while
 * GetAdjustedWorldPosition places its vertices in space, so polygon points and vertices must be
 * added in step. CreatePowerLines runs only the sampling and the cables. Both paths reset _stats
 * and replace _curvePoints.
 */
#include <curves/CurveInterfaces.h>
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/geometry/Triangulator.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <engine/render/MeshFilter.h>
#include <engine/resources/Resources.h>
#include <mesh/MeshGeneratorTrianglesOnly.h>
#include <mesh/MeshUtils.h>
#include <mesh/TrackBody.h>
#include <mesh/WireframeBaker.h>
#include <mesh/authoring/BodyDisplay.h>
#include <mesh/authoring/BodyFace.h>
#include <track/PowerLine2.h>
#include <track/PowerSupply.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace mesh {

using curves::CurvePoint;
using curves::CurvePointList;
using engine::Color;
using engine::Vector2;
using engine::Vector3;
namespace geometry = engine::geometry;

namespace {

using Face = BodyFace;

template <typename T>
std::vector<T> Joined(const std::vector<T>& first, const std::vector<T>& second) {
    std::vector<T> joined;
    joined.reserve(first.size() + second.size());
    joined.insert(joined.end(), first.begin(), first.end());
    joined.insert(joined.end(), second.begin(), second.end());
    return joined;
}

// Triangulates `face` and appends it to `mesh`, each triangle's indices in the triangulator's order or
// reversed. Returns what the face came to.
MeshGeneratorTrianglesOnly::FaceStats AppendFace(Face& face, int outlinePoints, engine::Mesh& mesh, bool reversed) {
    geometry::Triangulation result = geometry::Triangulate(face.polygon);
    // The vertex count before the append offsets the new indices: with 200 vertices already there,
    // the face's point 0 becomes vertex 200. It has to be read before SetVertices below.
    const std::vector<int> indices = TriangleIndices(result, mesh.vertexCount(), reversed);
    MeshGeneratorTrianglesOnly::FaceStats stats;
    stats.outlinePoints = outlinePoints;
    // Whatever the face holds beyond its outline counts as interior: 40 vertices with a 24-point
    // outline leave 16. Points the triangulator merged away are still included.
    stats.interiorPoints = static_cast<int>(face.vertices.size()) - outlinePoints;
    stats.triangles = static_cast<int>(result.triangles.size());
    stats.mergedDuplicates = result.mergedDuplicates;
    stats.addedPoints = static_cast<int>(result.addedPoints.size());

    std::vector<Vector2> uvs = mesh.uv(0);
    std::vector<Color> colors = mesh.colors();
    mesh.SetVertices(Joined(mesh.vertices(), face.vertices));
    mesh.SetTriangles(Joined(mesh.GetTriangles(), indices));
    mesh.SetUVs(0, Joined(uvs, face.uvs));
    mesh.SetColors(Joined(colors, face.colors));
    return stats;
}

} // namespace

// Blends between the two displaced edges of a cross-section. At −leftWidth the result is edge a,
// moved by v1; at +rightWidth it is edge b, moved by v2; x shifts along cp.left and y along cp.up.
// With leftWidth 4, rightWidth 6 and lateral 1, t is (4 + 1) / 10 = 0.5, halfway between them.
// Positions beyond an edge are clamped to it.
Vector3 MeshGeneratorTrianglesOnly::GetAdjustedWorldPosition(const CurvePoint& cp, float lateralPosition, Vector2 v1,
                                                             Vector2 v2) {
    const Vector3 a = cp.position - cp.left * (cp.leftWidth - v1.x) + cp.up * v1.y;
    const Vector3 b = cp.position + cp.left * (cp.rightWidth + v2.x) + cp.up * v2.y;
    const float width = cp.leftWidth + cp.rightWidth;
    // A point without width has no cross-section to blend across; its −leftWidth edge stands for all of it.
    const float t = width > 0.0f ? engine::Mathf::Clamp01((cp.leftWidth + lateralPosition) / width) : 0.0f;
    return a + (b - a) * t;
}

// Walks forward along the −leftWidth edge and back along the +rightWidth edge, so n curve points
// give a loop of 2n. Points at distances 0, 5 and 10 are visited as 0, 5, 10, 10, 5, 0. Vertices,
// colours and texture coordinates follow the same order, and are added only when all three lists
// are given.
std::vector<Vector2> MeshGeneratorTrianglesOnly::GetTrackContour(const CurvePointList& curvePoints, Vector2 v1,
                                                                 Vector2 v2, std::vector<Vector3>* mesh_verts,
                                                                 std::vector<Color>* vert_colors,
                                                                 std::vector<Vector2>* uvs) {
    std::vector<Vector2> contour;
    contour.reserve(curvePoints.size() * 2);
    auto add = [&](const CurvePoint& cp, float lateral) {
        const Vector2 planePoint{lateral, cp.cumDist};
        contour.push_back(planePoint);
        if (mesh_verts != nullptr && vert_colors != nullptr && uvs != nullptr) {
            mesh_verts->push_back(GetAdjustedWorldPosition(cp, lateral, v1, v2));
            vert_colors->push_back(Color::White());
            uvs->push_back(planePoint);
        }
    };
    for (const auto& point : curvePoints) {
        add(*point, -point->leftWidth);
    }
    for (auto point = curvePoints.rbegin(); point != curvePoints.rend(); ++point) {
        add(**point, (*point)->rightWidth);
    }
    return contour;
}

// Outlines one wall in a plane whose x is the distance from the top edge: forward along x = 0
// without offset, then back along x = depth with v1 and v2 applied. For a point with width, the
// edge as lateral position lands wholly on a or b, so v1 alone shapes the left wall and v2 the
// right. The corners coincide with those of the top and underside outlines.
std::vector<Vector2> MeshGeneratorTrianglesOnly::GetSideContour(const CurvePointList& curvePoints, Vector2 v1,
                                                                Vector2 v2, bool isLeft,
                                                                std::vector<Vector3>* mesh_verts,
                                                                std::vector<Color>* vert_colors,
                                                                std::vector<Vector2>* uvs) {
    const float depth = isLeft ? v1.Magnitude() : v2.Magnitude();
    std::vector<Vector2> contour;
    contour.reserve(curvePoints.size() * 2);
    auto add = [&](const CurvePoint& cp, float planeX, Vector2 edgeV1, Vector2 edgeV2) {
        const Vector2 planePoint{planeX, cp.cumDist};
        contour.push_back(planePoint);
        if (mesh_verts != nullptr && vert_colors != nullptr && uvs != nullptr) {
            const float edge = isLeft ? -cp.leftWidth : cp.rightWidth;
            mesh_verts->push_back(GetAdjustedWorldPosition(cp, edge, edgeV1, edgeV2));
            vert_colors->push_back(Color::White());
            uvs->push_back(planePoint);
        }
    };
    for (const auto& point : curvePoints) {
        add(*point, 0.0f, Vector2::Zero(), Vector2::Zero());
    }
    for (auto point = curvePoints.rbegin(); point != curvePoints.rend(); ++point) {
        add(**point, depth, v1, v2);
    }
    return contour;
}

// Fills the outline with one row of free points per curve point and triangulates the result.
// flipTris both reverses the winding and picks the statistics slot, so true stands for the
// underside.
void MeshGeneratorTrianglesOnly::GenerateTopSurface(const CurvePointList& curvePoints, engine::Mesh& mesh, Vector2 v1,
                                                    Vector2 v2, float point_separation, bool flipTris) {
    Face face;
    const std::vector<Vector2> outline = GetTrackContour(curvePoints, v1, v2, &face.vertices, &face.colors, &face.uvs);
    face.polygon.AddOutline(outline);

    // Staggered rows: even rows centred in their cells, odd rows starting at the −leftWidth edge (their
    // first point coincides with the outline's and the triangulator merges it away).
    for (std::size_t j = 0; j < curvePoints.size(); ++j) {
        const CurvePoint& cp = *curvePoints[j];
        const float width = cp.leftWidth + cp.rightWidth;
        // Rounding up keeps the spacing at or below point_separation: width 10 with separation 3
        // gives 4 cells of 2.5. An even row then sits at 1.25, 3.75, 6.25 and 8.75 from the
        // −leftWidth edge, an odd one at 0, 2.5, 5 and 7.5.
        const int cells = static_cast<int>(std::ceil(width / point_separation));
        // A point without width has no cells, and going on would divide by zero below.
        if (cells <= 0) {
            continue;
        }
        const float step = width / static_cast<float>(cells);
        for (int i = 0; i < cells; ++i) {
            const float fromLeft = j % 2 == 0 ? step * (static_cast<float>(i) + 0.5f) : step * static_cast<float>(i);
            const float lateral = fromLeft - cp.leftWidth;
            face.AddPoint({lateral, cp.cumDist}, GetAdjustedWorldPosition(cp, lateral, v1, v2));
        }
    }
    FaceStats stats = AppendFace(face, static_cast<int>(outline.size()), mesh, flipTris);
    (flipTris ? _stats.underside : _stats.top) = stats;
}

// Builds one wall from its outline plus two free points per curve point, at one and two thirds of
// the depth. Both walls use the same plane, with x growing from top to bottom, yet face opposite
// ways, so the left one is reversed.
void MeshGeneratorTrianglesOnly::GenerateSide(const CurvePointList& curvePoints, engine::Mesh& mesh, Vector2 v1,
                                              Vector2 v2, float /*point_separation*/, bool isLeft) {
    Face face;
    const std::vector<Vector2> outline =
        GetSideContour(curvePoints, v1, v2, isLeft, &face.vertices, &face.colors, &face.uvs);
    face.polygon.AddOutline(outline);

    const float depth = isLeft ? v1.Magnitude() : v2.Magnitude();
    for (const auto& point : curvePoints) {
        const CurvePoint& cp = *point;
        const float edge = isLeft ? -cp.leftWidth : cp.rightWidth;
        const Vector3 top = GetAdjustedWorldPosition(cp, edge, Vector2::Zero(), Vector2::Zero());
        const Vector3 bottom = GetAdjustedWorldPosition(cp, edge, v1, v2);
        for (int i = 1; i <= 2; ++i) {
            const float third = static_cast<float>(i) / 3.0f;
            face.AddPoint({depth * third, cp.cumDist}, top + (bottom - top) * third);
        }
    }
    FaceStats stats = AppendFace(face, static_cast<int>(outline.size()), mesh, isLeft);
    (isLeft ? _stats.leftWall : _stats.rightWall) = stats;
}

// Replaces the cables under one named child of this object. Each curve point has a one in four
// chance of a copy, set halfway down a randomly chosen wall. If the template does not load, the
// old cables are still removed and none are added.
void MeshGeneratorTrianglesOnly::GeneratePowerLinePoints(const CurvePointList& curvePoints, Vector3 v1, Vector3 v2) {
    if (engine::Transform* old = transform().Find(kPowerlinesRootName)) {
        engine::DestroyImmediate(&old->gameObject());
    }
    engine::GameObject* root = engine::GameObject::Create(kPowerlinesRootName, &transform());
    root->transform().SetLocalPosition(Vector3::Zero());
    root->transform().SetLocalRotation(engine::Quaternion::Identity());
    const engine::GameObject* original = engine::Resources::Load(kPowerLineTemplate);

    const Vector2 lower1{v1.x, v1.y};
    const Vector2 lower2{v2.x, v2.y};
    std::vector<track::PowerLine2*> cables;
    for (const auto& point : curvePoints) {
        const CurvePoint& cp = *point;
        // The side is drawn only for points that pass this test, so a point uses one random number
        // or two. The template is checked after both draws, which keeps the sequence the same
        // whether or not it loads.
        if (!(engine::Random::Value() < 0.25f)) {
            continue;
        }
        const bool isLeft = engine::Random::Value() < 0.5f;
        const float edge = isLeft ? -cp.leftWidth : cp.rightWidth;
        const Vector3 top = GetAdjustedWorldPosition(cp, edge, Vector2::Zero(), Vector2::Zero());
        const Vector3 bottom = GetAdjustedWorldPosition(cp, edge, lower1, lower2);
        const Vector3 middle = top + (bottom - top) * 0.5f;
        // At right angles to both the wall's slope and the track. Its sign is turned for the right
        // side, since the two walls face opposite ways.
        const Vector3 across = Vector3::Cross(top - bottom, cp.tangent);
        if (original == nullptr) {
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(*original, &root->transform());
        copy->transform().SetLocalPosition(middle);
        copy->transform().SetLocalRotation(engine::Quaternion::LookRotation(cp.tangent, isLeft ? across : -across));
        if (auto* cable = copy->GetComponent<track::PowerLine2>()) {
            cable->SetWidth(kPowerLineWidth);
            cables.push_back(cable);
        }
    }

    // The cables are hung once every copy stands, so the placement's draws come first and in one run.
    // They run to the track's power supply, or without one towards the template's final position.
    _stats.powerLines = 0;
    // Reached when no point was drawn or no template loaded; cables.front() below needs at least
    // one cable.
    if (cables.empty()) {
        return;
    }
    const track::PowerSupply* supply = engine::World::Current().FindObjectOfType<track::PowerSupply>();
    engine::GameObject* marker = nullptr;
    if (supply == nullptr) {
        marker = engine::GameObject::Create("lineFinish");
        marker->transform().SetPosition(cables.front()->finalPosition);
    }
    const engine::Transform& finish = supply != nullptr ? supply->transform() : marker->transform();
    for (track::PowerLine2* cable : cables) {
        if (cable->Init(finish)) {
            ++_stats.powerLines;
        }
    }
    if (marker != nullptr) {
        engine::DestroyImmediate(marker);
    }
}

// Runs the whole build. The input must not be empty, as back() needs a resampled point; CreateMesh
// checks this first. All four faces use the same resampled points, so their borders meet at equal
// positions.
void MeshGeneratorTrianglesOnly::GenerateTriMesh(const CurvePointList& curvePoints, float pointSeparation) {
    const auto start = std::chrono::steady_clock::now();
    _stats = {};
    _curvePoints = curves::FormulaicCurveUtils::GenerateEquidistantPoints(curvePoints, pointSeparation);
    _curveLength = _curvePoints.back()->cumDist;

    auto body = std::make_shared<engine::Mesh>();
    GenerateTopSurface(_curvePoints, *body, Vector2::Zero(), Vector2::Zero(), pointSeparation, false);
    GenerateTopSurface(_curvePoints, *body, TrackBody::V1, TrackBody::V2, pointSeparation, true);
    GenerateSide(_curvePoints, *body, TrackBody::V1, TrackBody::V2, pointSeparation, true);
    GenerateSide(_curvePoints, *body, TrackBody::V1, TrackBody::V2, pointSeparation, false);
    GeneratePowerLinePoints(_curvePoints, {TrackBody::V1.x, TrackBody::V1.y, 0.0f},
                            {TrackBody::V2.x, TrackBody::V2.y, 0.0f});

    _triangulated = body;
    // The wireframe is written into the faceted mesh, so faceting has to come before the bake.
    _mesh = MeshUtils::GenerateFacetedMesh(*body, true);
    WireframeBaker::Bake(*_mesh, WireframeBaker::kUvSet);
    ShowBakedBody(gameObject(), _mesh);

    _stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::Log::Info("Mesh generation time: {0}", _stats.seconds);
}

curves::CurvePointList MeshGeneratorTrianglesOnly::SampleSegment() {
    return SampleBodySegment(gameObject(), _widthDef);
}

bool MeshGeneratorTrianglesOnly::CreateMesh() {
    curves::CurvePointList points = SampleSegment();
    if (points.empty()) {
        return false;
    }
    GenerateTriMesh(points, kPointSeparation);
    return true;
}

// Rebuilds the cables alone and leaves the body mesh as it is. It resamples with the same spacing
// as CreateMesh, so cables stand at the same curve points. Clearing _stats drops the face counts
// and time of an earlier build.
bool MeshGeneratorTrianglesOnly::CreatePowerLines() {
    curves::CurvePointList points = SampleSegment();
    if (points.empty()) {
        return false;
    }
    _stats = {};
    _curvePoints = curves::FormulaicCurveUtils::GenerateEquidistantPoints(points, kPointSeparation);
    _curveLength = _curvePoints.back()->cumDist;
    GeneratePowerLinePoints(_curvePoints, {TrackBody::V1.x, TrackBody::V1.y, 0.0f},
                            {TrackBody::V2.x, TrackBody::V2.y, 0.0f});
    return true;
}

} // namespace mesh
