#pragma once

#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>
#include <engine/render/Mesh.h>

#include <memory>
#include <optional>
#include <vector>

namespace curves {
class IFormulaicWidth;
}

namespace mesh {

// The authoring generator of a segment's closed body in three materials: sub-mesh 0 the centre of the
// driving surface and the whole underside, sub-mesh 1 the two border strips along the surface's
// edges, sub-mesh 2 the side walls. Faces are triangulated in their parameter planes like
// MeshGeneratorTrianglesOnly's, but keep smooth normals, white colours, a second texture-coordinate
// set (a copy of the first) and a third that tells how near the surface's edges a vertex lies (see
// EdgeProximity); no faceting, no wireframe data, no power lines.
//
// The game only loads the component; its commands are built into the authoring tools alone
// (halvane_mesh_authoring), which define every member below.
class MeshGeneratorMultiMaterials : public engine::Component {
public:
    // Distance between the re-sampled rows, and the lateral spacing of interior points.
    static constexpr float kPointSeparation = 10.0f;
    // Width of each border strip along the driving surface's edges.
    static constexpr float kBorderWidth = 8.0f;
    static constexpr int kCentreSubMesh = 0;
    static constexpr int kBorderSubMesh = 1;
    static constexpr int kWallSubMesh = 2;
    // The texture-coordinate set that carries EdgeProximity, for looks that light or wear the edges.
    static constexpr int kEdgeUvSet = 2;
    // How far in from either edge the edge coordinate keeps changing.
    static constexpr float kEdgeFadeDistance = 20.0f;

    struct BuildStats {
        int topTriangles = 0;
        int borderTriangles = 0;
        int undersideTriangles = 0;
        int wallTriangles = 0;
        double seconds = 0.0;
    };

    // The command "Create Mesh". False, after an error line naming the object, when the shape formula,
    // roll or width profile or the PolygonDebugDisplay is missing, or when the surface is 16 wide or
    // less somewhere (its border strips would overlap): nothing is built then.
    bool CreateMesh();
    // Builds the body from `curvePoints` (this object's own frame) and shows it. False like CreateMesh
    // for a surface too narrow for its border strips.
    bool GenerateTriMesh(const curves::CurvePointList& curvePoints);
    // The driving surface (flipTris false: centre to sub-mesh 0, strips to sub-mesh 1) or the underside
    // (flipTris true: the full width to sub-mesh 0, wound the other way).
    void GenerateTopSurface(const curves::CurvePointList& curvePoints, engine::Mesh& mesh, engine::Vector2 v1,
                            engine::Vector2 v2, float point_separation, bool flipTris);
    // One side wall into sub-mesh 2; `point_separation` is not used.
    void GenerateSide(const curves::CurvePointList& curvePoints, engine::Mesh& mesh, engine::Vector2 v1,
                      engine::Vector2 v2, float point_separation, bool isLeft);
    // The outline of one lateral band of the surface: type 0 from border − leftWidth to rightWidth −
    // border (the centre; the full width with border 0), −1 the left strip (−leftWidth to border −
    // leftWidth), 1 the right strip (rightWidth − border to rightWidth). First edge in point order, the
    // second back. Appends vertices, white colours and texture coordinates: (lateral position, distance)
    // on the centre, (0, distance) on a strip's first edge and (1, distance) on its second; with
    // `edgeUvs`, each point's EdgeProximity too.
    static std::vector<engine::Vector2> GetTrackContour(const curves::CurvePointList& curvePoints, engine::Vector2 v1,
                                                        engine::Vector2 v2, std::vector<engine::Vector3>& mesh_verts,
                                                        std::vector<engine::Color>& vert_colors,
                                                        std::vector<engine::Vector2>& uvs, float border, int type,
                                                        std::vector<engine::Vector2>* edgeUvs = nullptr);

    // Where the lateral position `lateral` of `cp` lies between the surface's edges, for kEdgeUvSet: u
    // rises from 0 at the left edge to 0.5 at kEdgeFadeDistance in, stays 0.5 across the middle and
    // rises on to 1 over the last kEdgeFadeDistance at the right edge; v is the distance along the
    // segment. On a surface narrower than twice the fade the ramps shorten to half its width each, so
    // the edges still read 0 and 1 and the middle 0.5. The walls carry their edge's value.
    static engine::Vector2 EdgeProximity(const curves::CurvePoint& cp, float lateral);

    // The distance along the segment of the first point where the surface is `2 × kBorderWidth` wide or
    // less, if any.
    static std::optional<float> FirstTooNarrow(const curves::CurvePointList& curvePoints);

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
