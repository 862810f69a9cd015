/*
 * Holds the steps body generators share: sampling a segment object into curve points, collecting a
 * face's points with their vertex data, and turning a triangulation into mesh indices.
 */
#include <curves/CurveInterfaces.h>
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <mesh/authoring/BodyFace.h>

namespace mesh {

// Polygon and arrays grow together, so a triangulator index plus the base finds its vertex. An
// outline put straight into the polygon needs its vertex data added in the same order.
void BodyFace::AddPoint(engine::Vector2 planePoint, const engine::Vector3& vertex) {
    polygon.AddPoint(planePoint);
    vertices.push_back(vertex);
    colors.push_back(engine::Color::White());
    uvs.push_back(planePoint);
}

std::vector<int> TriangleIndices(const engine::geometry::Triangulation& triangulation, int base, bool reversed) {
    std::vector<int> indices;
    indices.reserve(triangulation.triangles.size() * 3);
    for (const auto& triangle : triangulation.triangles) {
        // Swapping the outer corners turns the facet over: with base 10, triangle (0, 1, 2)
        // becomes 12, 11, 10.
        if (reversed) {
            indices.insert(indices.end(), {base + triangle[2], base + triangle[1], base + triangle[0]});
        } else {
            indices.insert(indices.end(), {base + triangle[0], base + triangle[1], base + triangle[2]});
        }
    }
    return indices;
}

curves::CurvePointList SampleBodySegment(engine::GameObject& segment, curves::IFormulaicWidth*& widthDef) {
    auto* curve = segment.GetComponent<curves::IFormulaicCurve>();
    auto* rotationDef = segment.GetComponent<curves::IFormulaicRotation>();
    widthDef = segment.GetComponent<curves::IFormulaicWidth>();
    if (curve == nullptr || rotationDef == nullptr || widthDef == nullptr) {
        engine::Log::Error("{0}: Create Mesh needs a shape formula, a roll profile and a width profile on the object",
                           segment.name);
        return {};
    }
    curve->Init();
    curves::CurvePointList points = curves::FormulaicCurveUtils::ComputeAllVectors(*curve, *rotationDef, *widthDef);
    // A single cross-section spans no length, so no face could enclose an area.
    if (points.size() < 2) {
        engine::Log::Error("{0}: the segment samples into fewer than two points; there is no body to build",
                           segment.name);
        return {};
    }
    return points;
}

} // namespace mesh
