#pragma once

#include <curves/CurvePoint.h>
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/Component.h>
#include <engine/math/Vector2.h>
#include <engine/render/Mesh.h>

#include <memory>
#include <vector>

namespace curves {
class IFormulaicWidth;
}

namespace engine::geometry {
struct Triangulation;
}

namespace mesh {

// The refined authoring generator of a segment's closed body: each face's outline is refined by the
// triangulator (conforming Delaunay, no triangle larger than kMaximumArea in the parameter plane) and
// every triangle vertex is placed on the curve through its distance along it and its position across
// the face. Every triangle has its own three vertices; texture-coordinate set 0 holds the
// parameter-plane coordinates, set 3 the wireframe look's edge data (WireframeBaker).
//
// Walls are laid out in a plane as deep as the wall is in the world (0 at the surface edge, |offset|
// at the lower edge), so the area bound means the same on walls as on the surface, and the four faces
// share the points where refinement split the edges they meet at: the walls meet the surface and the
// underside edge to edge, without cracks.
//
// The game only loads the component; its commands are built into the authoring tools alone
// (halvane_mesh_authoring), which define every member below.
class MeshGenerator : public engine::Component {
public:
    using SideEnum = curves::SideEnum;

    static constexpr float kMaximumArea = 100.0f;
    // The faces' edge offsets, a tenth of the strip body's keel offsets.
    static constexpr engine::Vector2 kBottomA{1.2f, -2.6f};
    static constexpr engine::Vector2 kBottomB{-0.6f, -0.8f};

    struct BuildStats {
        int topTriangles = 0;
        int bottomTriangles = 0;
        int leftTriangles = 0;
        int rightTriangles = 0;
        // Rounds of triangulation until the faces agreed on the points of their shared edges.
        int rounds = 0;
        double seconds = 0.0;
    };

    // The command "Create Mesh": samples this object's formula with its roll and width profiles and
    // builds from the points as sampled. False, after an error line naming the object, when one of the
    // three is missing.
    bool CreateMesh();
    void GenerateTriMesh(const curves::CurvePointList& curvePoints);
    // Appends `triMesh` (triangles in the parameter plane of `side`) to `mesh`: three vertices per
    // triangle, placed through the curve lookup, wound so the face looks outwards.
    void ConvertAndAddTriangulationToMesh(const engine::geometry::Triangulation& triMesh,
                                          const std::vector<engine::Vector2>& planePoints, engine::Mesh& mesh,
                                          engine::Vector2 Aoffset, engine::Vector2 Boffset, SideEnum side,
                                          float depth = 1.0f);

    const BuildStats& Stats() const { return _stats; }
    const curves::CurvePointList& CurvePoints() const { return _curvePoints; }
    float CurveLength() const { return _curveLength; }
    const std::shared_ptr<engine::Mesh>& GeneratedMesh() const { return _mesh; }

private:
    curves::IFormulaicWidth* _widthDef = nullptr;
    curves::CurvePointList _curvePoints;
    float _curveLength = 0.0f;
    BuildStats _stats;
    std::shared_ptr<engine::Mesh> _mesh;
};

} // namespace mesh
