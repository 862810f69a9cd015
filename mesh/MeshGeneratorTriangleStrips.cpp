/*
 * Builds the facets of a track strip from curve points and hands the finished mesh to whatever
 * draws or emits from it. GenerateMesh drives the build: it re-samples the points, and
 * GenerateTrisFromStrips joins each consecutive pair through two rows from BuildRow. The main
 * track repeats that at double spacing for its underside, then GenerateSideStrip adds the walls.
 * Triangles all pass through EmitTriangle into the four public lists, which must be cleared before
 * a build and complete before they are copied into the mesh. Facet normals draw on the shared
 * random generator, so the number and order of triangles decide which values later draws get.
 */
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/ParticleSystem.h>
#include <engine/resources/Resources.h>
#include <mesh/BakedBody.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <mesh/TrackBody.h>

#include <algorithm>
#include <cmath>

namespace mesh {

using curves::CurvePoint;
using curves::CurvePointList;
using engine::Vector2;
using engine::Vector3;

namespace {

// Particles per second per unit of track area, for the emitter and for its first child.
constexpr float kEmissionRate = 0.01f;
constexpr float kChildEmissionRate = 0.025f;
// The main track's drawn surface lies this far below the curve points' plane; the walls reach the plane.
constexpr Vector2 kMainTrackSurfaceOffset{0.0f, -1.0f};
// Cells across one row at most: a row wider than this many spacings gets wider cells instead of
// unbounded memory.
constexpr int kMaxRowCells = 1000;
// Triangles one surface may have (about 100 MB of mesh): a larger surface is built from larger triangles.
constexpr double kMaxSurfaceTriangles = 1e6;

// The spacing of the surface's rows and cells: `separation`, or wider where a long and wide surface
// would otherwise exceed the triangle budget (two triangles per cell on top, half as many below, and
// the walls).
float BoundedSeparation(const CurvePointList& points, float separation) {
    // Needs at least one point; GenerateMesh calls this only with two or more and a positive
    // spacing.
    double length = points.back()->cumDist - points.front()->cumDist;
    float widest = 0.0f;
    for (const auto& point : points) {
        widest = std::max(widest, point->leftWidth + point->rightWidth);
    }
    // Written as a negated comparison so that a NaN length is caught too. Without a usable size
    // there is no budget to work out, and the requested spacing stands.
    if (!(length >= 0.0) || !std::isfinite(length) || !std::isfinite(widest)) {
        return separation;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        double rows = length / separation + 1.0;
        double cells = static_cast<double>(widest) / separation + 2.0;
        double triangles = 3.0 * rows * cells + 4.0 * rows;
        if (triangles <= kMaxSurfaceTriangles) {
            break;
        }
        // The count falls roughly with the square of the spacing, hence the root; the constant
        // terms do not shrink, hence the extra 1% and the repeats. Length 10000, width 200 and
        // spacing 1 give about 6.1 million triangles, so the spacing becomes about 2.49; that
        // still gives slightly over a million, and a second round settles near 2.53.
        separation *= static_cast<float>(std::sqrt(triangles / kMaxSurfaceTriangles)) * 1.01f;
    }
    return separation;
}

} // namespace

Vector3 JitteredNormal(const Vector3& normal) {
    // Two separate statements fix the order of the draws; as arguments of one call their order
    // would be unspecified.
    float rx = engine::Random::Range(-2.0f, 2.0f);
    float rz = engine::Random::Range(-2.0f, 2.0f);
    return (engine::Quaternion::Euler(rx, 0.0f, rz) * normal).Normalized();
}

void MeshGeneratorTriangleStrips::Awake() {
    // GenerateMesh makes the same check, so a build does not depend on this having run.
    if (GetComponent<engine::MeshFilter>() == nullptr) {
        gameObject().AddComponent<engine::MeshFilter>();
    }
}

Vector3 MeshGeneratorTriangleStrips::GetAdjustedWorldPosition(const CurvePoint& cp, float lateralPosition, Vector2 v1,
                                                              Vector2 v2) {
    // The signs differ: a positive v1.x pulls the left edge in, while a positive v2.x pushes the
    // right edge out. Lateral positions are measured on the unmoved width and then blended between
    // the moved edges: with widths 10 and 30, lateral 10 gives t = 20 / 40 = 0.5.
    Vector3 a = cp.position + cp.left * (cp.leftWidth - v1.x) + cp.up * v1.y;
    Vector3 b = cp.position - cp.left * (cp.rightWidth + v2.x) + cp.up * v2.y;
    float width = cp.leftWidth + cp.rightWidth;
    // A point without width has no cross-section to blend across; its left edge stands for all of it.
    float t = width > 0.0f ? engine::Mathf::Clamp01((cp.leftWidth + lateralPosition) / width) : 0.0f;
    return a + (b - a) * t;
}

void MeshGeneratorTriangleStrips::BuildRow(const CurvePoint& cp, float spacing, bool shifted, Vector2 v1, Vector2 v2,
                                           std::vector<RowVertex>& row) const {
    row.clear();
    float width = cp.leftWidth + cp.rightWidth;
    // The row stays empty for a negative or NaN width, and GenerateTrisFromStrips then skips the
    // whole strip.
    if (!(width >= 0.0f) || !(spacing > 0.0f)) {
        return;
    }
    int count = engine::Mathf::FloorToCount(static_cast<double>(width) / spacing, kMaxRowCells) + 2;
    row.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        float lateral;
        if (k == 0) {
            // Both ends take the exact edge whether or not the row is shifted, so the outline
            // stays straight and the underside's edges use the same lateral positions as the
            // walls.
            lateral = -cp.leftWidth;
        } else if (k == count - 1) {
            lateral = cp.rightWidth;
        } else {
            // With both widths 5 and spacing 4 the count is 2 + 2 = 4: a plain row lies at -5, -1,
            // 3, 5 and a shifted one at -5, -3, 1, 5.
            lateral = static_cast<float>(k) * spacing - cp.leftWidth - (shifted ? spacing * 0.5f : 0.0f);
        }
        row.push_back({GetAdjustedWorldPosition(cp, lateral, v1, v2), lateral});
    }
}

void MeshGeneratorTriangleStrips::EmitTriangle(const Vector3& a, const Vector3& b, const Vector3& c,
                                               const Vector3& normal, Vector2 uvA, Vector2 uvB, Vector2 uvC) {
    // Taken before the vertices are appended, so it is the index of the first new one. Vertices,
    // normals and uvs must grow by three together or the indices would point at the wrong data.
    const int first = static_cast<int>(verts.size());
    for (int i = 0; i < 3; ++i) {
        tris.push_back(first + i);
        normals.push_back(normal);
    }
    verts.push_back(a);
    verts.push_back(b);
    verts.push_back(c);
    uvs.push_back(uvA);
    uvs.push_back(uvB);
    uvs.push_back(uvC);
}

void MeshGeneratorTriangleStrips::GenerateTrisFromStrips(const CurvePoint& cp1, const CurvePoint& cp2, int offset,
                                                         bool offset_a_verts, float pointSeparation, Vector2 v1,
                                                         Vector2 v2, bool underside) {
    // Indices always continue the vertex list, which `offset` mirrors for callers that track it.
    static_cast<void>(offset);
    BuildRow(cp1, pointSeparation, offset_a_verts, v1, v2, _rowA);
    BuildRow(cp2, pointSeparation, !offset_a_verts, v1, v2, _rowB);
    if (_rowA.empty() || _rowB.empty() || (_rowA.size() == 1 && _rowB.size() == 1)) {
        return;
    }
    const std::size_t lastA = _rowA.size() - 1;
    const std::size_t lastB = _rowB.size() - 1;
    std::size_t ia = 0;
    std::size_t ib = 0;
    // Each pass advances one row by one vertex and closes a triangle on the current edge a-b,
    // giving lastA + lastB triangles. For rows -5, -1, 3, 5 and -5, -3, 1, 5 the advances go B, A,
    // B, A, B, A.
    while (ia < lastA || ib < lastB) {
        const RowVertex& a = _rowA[ia];
        const RowVertex& b = _rowB[ib];
        const RowVertex* c;
        float cCumDist;
        // Equal lateral positions take the vertex of the cp2 row.
        if (ia < lastA && (ib == lastB || _rowA[ia + 1].lateral < _rowB[ib + 1].lateral)) {
            c = &_rowA[++ia];
            cCumDist = cp1.cumDist;
        } else {
            // Row B has a vertex left here: either A is finished and the loop condition guarantees
            // one, or the test above found B unfinished.
            c = &_rowB[++ib];
            cCumDist = cp2.cumDist;
        }
        Vector3 normal = JitteredNormal(Vector3::Cross(b.position - a.position, c->position - a.position));
        Vector2 uvA{a.lateral, cp1.cumDist};
        Vector2 uvB{b.lateral, cp2.cumDist};
        Vector2 uvC{c->lateral, cCumDist};
        if (underside) {
            EmitTriangle(c->position, b.position, a.position, normal, uvC, uvB, uvA);
        } else {
            EmitTriangle(a.position, b.position, c->position, normal, uvA, uvB, uvC);
        }
    }
}

void MeshGeneratorTriangleStrips::GenerateSideStrip(const CurvePointList& curvePoints, bool isLeft) {
    const std::size_t count = curvePoints.size();
    std::vector<Vector3> lower;
    std::vector<Vector3> upper;
    for (std::size_t i = 0; i < count; ++i) {
        const CurvePoint& cp = *curvePoints[i];
        float edge = isLeft ? -cp.leftWidth : cp.rightWidth;
        bool ends = i == 0 || i == count - 1;
        // Lower points are the even ones and upper points the odd ones, which staggers the wall;
        // both ends go into both lists to close it. Five points give lower 0, 2, 4 and upper 0, 1,
        // 3, 4.
        if (ends || i % 2 == 0) {
            lower.push_back(GetAdjustedWorldPosition(cp, edge, TrackBody::V1, TrackBody::V2));
        }
        if (ends || i % 2 == 1) {
            upper.push_back(GetAdjustedWorldPosition(cp, edge, Vector2::Zero(), Vector2::Zero()));
        }
    }
    // A wall needs two points along the track; a single point has no wall to draw.
    if (lower.size() < 2 || upper.size() < 2) {
        return;
    }
    const std::size_t lastLower = lower.size() - 1;
    const std::size_t lastUpper = upper.size() - 1;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < lastLower || j < lastUpper) {
        const Vector3 p = lower[i];
        const Vector3 q = upper[j];
        Vector3 r;
        // The lower edge advances when it is behind or the upper one is used up, so the two
        // alternate; the five-point wall goes upper, lower, upper, lower, upper.
        if ((i < j && i < lastLower) || j == lastUpper) {
            r = lower[++i];
        } else {
            r = upper[++j];
        }
        Vector2 zero = Vector2::Zero();
        if (isLeft) {
            EmitTriangle(r, q, p, JitteredNormal(Vector3::Cross(p - q, p - r)), zero, zero, zero);
        } else {
            EmitTriangle(p, q, r, JitteredNormal(Vector3::Cross(r - q, r - p)), zero, zero, zero);
        }
    }
}

void MeshGeneratorTriangleStrips::GenerateMesh(const CurvePointList& curvePoints, bool isMainTrack,
                                               const engine::GameObject* particleTemplate, float pointSeparation,
                                               bool isAreaPreview) {
    _pointSeparation = pointSeparation;
    tris = {};
    verts = {};
    normals = {};
    uvs = {};
    _emissionArea = 0.0f;

    CurvePointList points;
    CurvePointList underside;
    // With fewer than two points or no positive spacing both lists stay empty, and the build goes
    // on to replace the previous mesh with an empty one.
    if (curvePoints.size() >= 2 && pointSeparation > 0.0f) {
        pointSeparation = BoundedSeparation(curvePoints, pointSeparation);
        _pointSeparation = pointSeparation;
        points = curves::FormulaicCurveUtils::GenerateEquidistantPoints(curvePoints, pointSeparation);
        underside = curves::FormulaicCurveUtils::GenerateEquidistantPoints(points, 2.0f * pointSeparation);
    }
    for (const auto& point : points) {
        // Every point counts a full spacing, the last included: 11 points of width 20 at spacing
        // 10 give 2200, hence 22 particles per second from the emitter and 55 from its child.
        _emissionArea += std::max(0.0f, (point->leftWidth + point->rightWidth) * pointSeparation);
    }

    Vector2 surfaceOffset = isMainTrack ? kMainTrackSurfaceOffset : Vector2::Zero();
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The parity makes odd points shifted in both strips they belong to: point 1 is row B of
        // the first strip and row A of the second. Otherwise neighbouring strips would not share
        // vertices along their common row.
        GenerateTrisFromStrips(*points[i - 1], *points[i], static_cast<int>(tris.size()), i % 2 == 0, pointSeparation,
                               surfaceOffset, surfaceOffset, false);
    }
    if (isMainTrack) {
        for (std::size_t i = 1; i < underside.size(); ++i) {
            GenerateTrisFromStrips(*underside[i - 1], *underside[i], static_cast<int>(tris.size()), i % 2 == 0,
                                   2.0f * pointSeparation, TrackBody::V1, TrackBody::V2, true);
        }
        GenerateSideStrip(points, true);
        GenerateSideStrip(points, false);
    }

    _mesh = std::make_shared<engine::Mesh>();
    _mesh->SetVertices(verts);
    _mesh->SetTriangles(tris);
    _mesh->SetNormals(normals);
    _mesh->SetUVs(0, uvs);

    if (particleTemplate != nullptr) {
        engine::GameObject* effect = engine::Instantiate(*particleTemplate, &transform());
        if (auto* emitter = effect->GetComponent<engine::ParticleSystem>()) {
            emitter->SetShapeMesh(_mesh);
            emitter->rateOverTime = kEmissionRate * _emissionArea;
        }
        if (effect->transform().ChildCount() > 0) {
            if (auto* emitter = effect->transform().GetChild(0)->gameObject().GetComponent<engine::ParticleSystem>()) {
                emitter->SetShapeMesh(_mesh);
                emitter->rateOverTime = kChildEmissionRate * _emissionArea;
            }
        }
    }

    if (isMainTrack || isAreaPreview) {
        auto* filter = GetComponent<engine::MeshFilter>();
        if (filter == nullptr) {
            filter = gameObject().AddComponent<engine::MeshFilter>();
        }
        filter->mesh = _mesh;
        // An area preview gets no renderer here and shows only through one the object already has.
        // An existing renderer keeps its material.
        if (isMainTrack && GetComponent<engine::MeshRenderer>() == nullptr) {
            auto* renderer = gameObject().AddComponent<engine::MeshRenderer>();
            renderer->SetSharedMaterial(engine::Resources::LoadAsset<engine::Material>("TrackSurface"));
        }
        if (isMainTrack) {
            // A baked body replaces the strip on screen, never both (see BakedBody.h).
            if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
                // Decided anew on each build, so the strip returns once no baked body is shown.
                // The mesh stays in the filter either way.
                renderer->SetEnabled(BakedBody::Show(gameObject()) == nullptr);
            }
        }
    }
}

} // namespace mesh
