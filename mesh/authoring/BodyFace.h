#pragma once

#include <curves/CurvePoint.h>
#include <engine/geometry/Triangulator.h>
#include <engine/math/Color.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>

#include <vector>

namespace curves {
class IFormulaicWidth;
}
namespace engine {
class GameObject;
}

namespace mesh {

// One face of a track body in the making: the triangulator's input and, index for index, the vertex data.
struct BodyFace {
    engine::geometry::Polygon polygon;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Color> colors;
    std::vector<engine::Vector2> uvs;

    // A free point of the face: its place in the parameter plane is also its texture coordinate.
    void AddPoint(engine::Vector2 planePoint, const engine::Vector3& vertex);
};

// The triangles as mesh indices from `base`, each in the triangulator's order or reversed.
std::vector<int> TriangleIndices(const engine::geometry::Triangulation& triangulation, int base, bool reversed);

// The points the segment object's shape formula, roll profile and width profile sample into, with the width
// profile found; empty, after one error line naming the object, when a component is missing or the segment
// samples into fewer than two points.
curves::CurvePointList SampleBodySegment(engine::GameObject& segment, curves::IFormulaicWidth*& widthDef);

} // namespace mesh
