/*
 * Builds a track body whose centre, border strips and walls go into separate sub-meshes, so that
 * each can be drawn differently. CreateMesh samples the segment and GenerateTriMesh re-spaces the
 * points; GenerateTopSurface and GenerateSide then fill local faces, triangulate them and append
 * the result to one growing mesh. Within a face, polygon points and vertex arrays must keep the
 * same order, and its indices are offset by the vertices already in the mesh.
 */
#include <curves/CurveInterfaces.h>
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/geometry/Triangulator.h>
#include <engine/log/Log.h>
#include <mesh/MeshGeneratorMultiMaterials.h>
#include <mesh/MeshGeneratorTrianglesOnly.h>
#include <mesh/TrackBody.h>
#include <mesh/authoring/BodyDisplay.h>
#include <mesh/authoring/BodyFace.h>
#include <mesh/scenery/PolygonDebugDisplay.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace mesh {

using curves::CurvePoint;
using curves::CurvePointList;
using engine::Color;
using engine::Vector2;
using engine::Vector3;
namespace geometry = engine::geometry;

namespace {

// A face with, index for index, each vertex's edge coordinate.
struct Face : BodyFace {
    std::vector<Vector2> edgeUvs;

    // Suits surface faces only, since EdgeProximity reads planePoint.x as a lateral position. On a
    // wall x is a depth, so GenerateSide writes its edge coordinates itself.
    void AddSurfacePoint(const CurvePoint& cp, Vector2 planePoint, const Vector3& vertex) {
        AddPoint(planePoint, vertex);
        edgeUvs.push_back(MeshGeneratorMultiMaterials::EdgeProximity(cp, planePoint.x));
    }
};

template <typename T>
void Append(std::vector<T>& to, const std::vector<T>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The triangles of `face`, as mesh indices from `base`, in the triangulator's order or reversed.
std::vector<int> Indices(const Face& face, int base, bool reversed) {
    // Triangulation without refinement adds no points, so every index falls within the face's own
    // vertices.
    return TriangleIndices(geometry::Triangulate(face.polygon), base, reversed);
}

// Appends the faces' vertex data after the mesh's and the index lists to their sub-meshes; set 1
// follows set 0 (the body keeps both the same).
void AppendToMesh(engine::Mesh& mesh, const std::vector<const Face*>& faces,
                  const std::vector<std::pair<int, std::vector<int>>>& subMeshIndices) {
    // The setters below take whole arrays, so the data of earlier faces is copied out, extended
    // and put back.
    std::vector<Vector3> vertices = mesh.vertices();
    std::vector<Color> colors = mesh.colors();
    std::vector<Vector2> uvs = mesh.uv(0);
    std::vector<Vector2> edgeUvs = mesh.uv(MeshGeneratorMultiMaterials::kEdgeUvSet);
    for (const Face* face : faces) {
        Append(vertices, face->vertices);
        Append(colors, face->colors);
        Append(uvs, face->uvs);
        Append(edgeUvs, face->edgeUvs);
    }
    mesh.SetUVs(MeshGeneratorMultiMaterials::kEdgeUvSet, std::move(edgeUvs));
    mesh.SetVertices(std::move(vertices));
    // Existing indices are kept because sub-meshes are shared: the underside joins the top's
    // centre, and both walls go into one.
    for (const auto& [subMesh, indices] : subMeshIndices) {
        std::vector<int> all = mesh.GetTriangles(subMesh);
        Append(all, indices);
        mesh.SetTriangles(std::move(all), subMesh);
    }
    mesh.SetUVs(1, uvs);
    mesh.SetUVs(0, std::move(uvs));
    mesh.SetColors(std::move(colors));
}

} // namespace

std::vector<Vector2> MeshGeneratorMultiMaterials::GetTrackContour(const CurvePointList& curvePoints, Vector2 v1,
                                                                  Vector2 v2, std::vector<Vector3>& mesh_verts,
                                                                  std::vector<Color>& vert_colors,
                                                                  std::vector<Vector2>& uvs, float border, int type,
                                                                  std::vector<Vector2>* edgeUvs) {
    // The band's two edges at one point, as lateral positions.
    auto band = [&](const CurvePoint& cp) -> std::pair<float, float> {
        // With widths 100 and 80 and a border of 10, the left strip spans -100 to -90, the centre
        // -90 to 70 and the right strip 70 to 80. Neighbouring bands compute their common edge
        // with the same expression, so their vertices coincide and no gap opens.
        switch (type) {
        case -1:
            return {-cp.leftWidth, border - cp.leftWidth};
        case 1:
            return {cp.rightWidth - border, cp.rightWidth};
        default:
            return {border - cp.leftWidth, cp.rightWidth - border};
        }
    };
    std::vector<Vector2> contour;
    contour.reserve(curvePoints.size() * 2);
    auto add = [&](const CurvePoint& cp, float lateral, float stripU) {
        const Vector2 planePoint{lateral, cp.cumDist};
        contour.push_back(planePoint);
        mesh_verts.push_back(MeshGeneratorTrianglesOnly::GetAdjustedWorldPosition(cp, lateral, v1, v2));
        vert_colors.push_back(Color::White());
        // The centre is mapped by its place in the plane, whereas a strip's u runs from 0 on its
        // first edge to 1 on its second, whatever the border width.
        uvs.push_back(type == 0 ? planePoint : Vector2{stripU, cp.cumDist});
        if (edgeUvs != nullptr) {
            edgeUvs->push_back(EdgeProximity(cp, lateral));
        }
    };
    for (const auto& point : curvePoints) {
        add(*point, band(*point).first, 0.0f);
    }
    // Going back in reverse keeps the ring from crossing itself. Four curve points give eight
    // outline points, and entries i and 7 - i lie on the same cross-section.
    for (auto point = curvePoints.rbegin(); point != curvePoints.rend(); ++point) {
        add(**point, band(**point).second, 1.0f);
    }
    engine::Log::Info("no. points: {0}", contour.size());
    return contour;
}

void MeshGeneratorMultiMaterials::GenerateTopSurface(const CurvePointList& curvePoints, engine::Mesh& mesh, Vector2 v1,
                                                     Vector2 v2, float point_separation, bool flipTris) {
    // A zero border lets the centre face span the full width, so the underside needs no strips.
    const float border = flipTris ? 0.0f : kBorderWidth;
    Face centre;
    centre.polygon.AddOutline(
        GetTrackContour(curvePoints, v1, v2, centre.vertices, centre.colors, centre.uvs, border, 0, &centre.edgeUvs));

    // Staggered rows across the centre only: even rows centred in their cells, odd rows from its edge.
    for (std::size_t j = 0; j < curvePoints.size(); ++j) {
        const CurvePoint& cp = *curvePoints[j];
        const float width = cp.leftWidth + cp.rightWidth - 2.0f * border;
        // Rounding up keeps the spacing at or below point_separation. With widths of 50 each, a
        // border of 10 and a separation of 20, the width is 80 and four cells of 20 result: even
        // rows lie at -30, -10, 10 and 30, odd rows at -40, -20, 0 and 20.
        const int cells = static_cast<int>(std::ceil(width / point_separation));
        if (cells <= 0) {
            continue;
        }
        const float step = width / static_cast<float>(cells);
        for (int i = 0; i < cells; ++i) {
            // An odd row's first point falls on the outline and repeats a point already there; it
            // still takes its place in the arrays, which keeps the numbering aligned.
            const float fromEdge = j % 2 == 0 ? step * (static_cast<float>(i) + 0.5f) : step * static_cast<float>(i);
            const float lateral = border - cp.leftWidth + fromEdge;
            const Vector2 planePoint{lateral, cp.cumDist};
            centre.AddSurfacePoint(cp, planePoint,
                                   MeshGeneratorTrianglesOnly::GetAdjustedWorldPosition(cp, lateral, v1, v2));
        }
    }
    // Optional at this level, although CreateMesh refuses to start without it. The polygon passed
    // on already holds the interior points as well as the outline.
    if (auto* display = GetComponent<PolygonDebugDisplay>()) {
        display->GenerateDebugDisplay(centre.polygon);
    }
    // Read before anything is appended, so it is the index the centre's first vertex will get.
    const int base = mesh.vertexCount();
    std::vector<int> centreIndices = Indices(centre, base, flipTris);
    engine::Log::Info("Tri count: {0}", centreIndices.size() / 3);
    if (flipTris) {
        _stats.undersideTriangles = static_cast<int>(centreIndices.size() / 3);
        AppendToMesh(mesh, {&centre}, {{kCentreSubMesh, centreIndices}});
        return;
    }
    _stats.topTriangles = static_cast<int>(centreIndices.size() / 3);

    Face left;
    left.polygon.AddOutline(
        GetTrackContour(curvePoints, v1, v2, left.vertices, left.colors, left.uvs, border, -1, &left.edgeUvs));
    Face right;
    right.polygon.AddOutline(
        GetTrackContour(curvePoints, v1, v2, right.vertices, right.colors, right.uvs, border, 1, &right.edgeUvs));
    // The offsets assume the order in which the faces are handed to AppendToMesh: centre, left,
    // right. With base 0, 500 centre vertices and 40 in the left strip, the strips start at 500
    // and 540.
    const int leftBase = base + static_cast<int>(centre.vertices.size());
    std::vector<int> borderIndices = Indices(left, leftBase, false);
    Append(borderIndices, Indices(right, leftBase + static_cast<int>(left.vertices.size()), false));
    _stats.borderTriangles = static_cast<int>(borderIndices.size() / 3);
    AppendToMesh(mesh, {&centre, &left, &right}, {{kCentreSubMesh, centreIndices}, {kBorderSubMesh, borderIndices}});
}

void MeshGeneratorMultiMaterials::GenerateSide(const CurvePointList& curvePoints, engine::Mesh& mesh, Vector2 v1,
                                               Vector2 v2, float /*point_separation*/, bool isLeft) {
    Face wall;
    wall.polygon.AddOutline(MeshGeneratorTrianglesOnly::GetSideContour(curvePoints, v1, v2, isLeft, &wall.vertices,
                                                                       &wall.colors, &wall.uvs));
    // The wall hangs from its edge of the surface: every point of it carries that edge's coordinate.
    const float edgeU = isLeft ? 0.0f : 1.0f;
    // This must run before the interior points are added: they bring their own edge coordinates
    // and would otherwise be counted twice.
    for (const Vector2& uv : wall.uvs) {
        wall.edgeUvs.push_back({edgeU, uv.y});
    }
    // The depth is the length of the edge's offset. The right wall's (-6, -8) gives 10, so its
    // interior rows lie at about 3.33 and 6.67.
    const float depth = isLeft ? v1.Magnitude() : v2.Magnitude();
    for (const auto& point : curvePoints) {
        const CurvePoint& cp = *point;
        const float edge = isLeft ? -cp.leftWidth : cp.rightWidth;
        const Vector3 top =
            MeshGeneratorTrianglesOnly::GetAdjustedWorldPosition(cp, edge, Vector2::Zero(), Vector2::Zero());
        const Vector3 bottom = MeshGeneratorTrianglesOnly::GetAdjustedWorldPosition(cp, edge, v1, v2);
        for (int i = 1; i <= 2; ++i) {
            const float third = static_cast<float>(i) / 3.0f;
            const Vector2 planePoint{depth * third, cp.cumDist};
            // The same fraction places the point in the plane and between the wall's two edges, so
            // triangles laid out in the plane fit the wall in space.
            wall.AddPoint(planePoint, top + (bottom - top) * third);
            wall.edgeUvs.push_back({edgeU, cp.cumDist});
        }
    }
    // Both walls use the same plane of depth against distance, so one of them has to be reversed
    // for both to face outwards.
    std::vector<int> indices = Indices(wall, mesh.vertexCount(), isLeft);
    // Summed over the two wall calls, which is why GenerateTriMesh clears the figures first.
    _stats.wallTriangles += static_cast<int>(indices.size() / 3);
    AppendToMesh(mesh, {&wall}, {{kWallSubMesh, indices}});
}

Vector2 MeshGeneratorMultiMaterials::EdgeProximity(const CurvePoint& cp, float lateral) {
    const float width = cp.leftWidth + cp.rightWidth;
    // Capping the fade at half the width keeps the two fades from overlapping, so the coordinate
    // still passes through 0.5 midway on a narrow surface.
    const float fade = std::min(kEdgeFadeDistance, 0.5f * width);
    // A surface without width would otherwise cause a division by zero.
    if (fade <= 0.0f) {
        return {0.5f, cp.cumDist};
    }
    const float fromLeft = std::clamp((lateral + cp.leftWidth) / fade, 0.0f, 1.0f);
    const float fromRight = std::clamp((cp.rightWidth - lateral) / fade, 0.0f, 1.0f);
    // The result is 0 on the left edge, 0.5 beyond both fades and 1 on the right edge. With widths
    // of 50 each and a fade of 30, lateral -35 gives 0.5 * 0.5 + 0 = 0.25, and lateral 35 gives
    // 0.5 + 0.5 * 0.5 = 0.75.
    return {0.5f * fromLeft + 0.5f * (1.0f - fromRight), cp.cumDist};
}

std::optional<float> MeshGeneratorMultiMaterials::FirstTooNarrow(const CurvePointList& curvePoints) {
    for (const auto& point : curvePoints) {
        // Equality counts as too narrow, because the centre band would then have no width at all.
        if (point->leftWidth + point->rightWidth <= 2.0f * kBorderWidth) {
            return point->cumDist;
        }
    }
    return std::nullopt;
}

bool MeshGeneratorMultiMaterials::GenerateTriMesh(const CurvePointList& curvePoints) {
    const auto start = std::chrono::steady_clock::now();
    CurvePointList points = curves::FormulaicCurveUtils::GenerateEquidistantPoints(curvePoints, kPointSeparation);
    // The re-spaced points are tested, as the body is built from those. Testing before any member
    // is assigned leaves the previous build's points, figures and mesh in place when this one is
    // refused.
    if (std::optional<float> narrow = FirstTooNarrow(points)) {
        engine::Log::Error("{0}: the surface is {1} wide or less at {2} along the segment; its border strips ({3} "
                           "each) would overlap, so there is no body to build",
                           gameObject().name, 2.0f * kBorderWidth, *narrow, kBorderWidth);
        return false;
    }
    _stats = {};
    _curvePoints = std::move(points);
    _curveLength = _curvePoints.back()->cumDist;

    auto body = std::make_shared<engine::Mesh>();
    // The sub-meshes must exist before the first face arrives, since AppendToMesh reads and writes
    // them by index.
    body->SetSubMeshCount(3);
    GenerateTopSurface(_curvePoints, *body, Vector2::Zero(), Vector2::Zero(), kPointSeparation, false);
    GenerateTopSurface(_curvePoints, *body, TrackBody::V1, TrackBody::V2, kPointSeparation, true);
    GenerateSide(_curvePoints, *body, TrackBody::V1, TrackBody::V2, kPointSeparation, true);
    GenerateSide(_curvePoints, *body, TrackBody::V1, TrackBody::V2, kPointSeparation, false);
    // Faces and strips share no vertices: smooth within each, sharp where they meet.
    body->RecalculateNormals();
    // The display receives the same shared mesh, so a later change through _mesh would show on the
    // segment too.
    _mesh = body;
    ShowBakedBody(gameObject(), _mesh);
    _stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::Log::Info("Mesh generation time: {0}", _stats.seconds);
    return true;
}

// Samples first, so a missing profile is reported ahead of a missing display. False can also come
// from GenerateTriMesh, when the surface is too narrow for its strips.
bool MeshGeneratorMultiMaterials::CreateMesh() {
    const CurvePointList points = SampleBodySegment(gameObject(), _widthDef);
    if (points.empty()) {
        return false;
    }
    // The outlines are shown as they are triangulated; without the display nothing is built.
    if (GetComponent<PolygonDebugDisplay>() == nullptr) {
        engine::Log::Error("{0}: Create Mesh of a multi-material body needs a PolygonDebugDisplay on the object",
                           gameObject().name);
        return false;
    }
    return GenerateTriMesh(points);
}

} // namespace mesh
