#pragma once

#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>
#include <engine/render/Mesh.h>

#include <memory>
#include <vector>

namespace curves {
class IFormulaicWidth;
}

namespace mesh {

// The authoring generator of a segment's closed track body: the driving surface, the underside and
// the two side walls, each triangulated in its own parameter plane (lateral position or depth down the
// wall against distance along the track) with staggered interior points, mapped back onto the curve,
// faceted and given the wireframe data; it also hangs power lines along the walls.
//
// The game only loads the component (track files name it next to the body they baked); its commands
// need the triangulator and are built into the authoring tools alone (halvane_mesh_authoring), which
// define every member below that the game never calls.
class MeshGeneratorTrianglesOnly : public engine::Component {
public:
    // The lateral spacing of interior points, and the distance between the re-sampled rows.
    static constexpr float kPointSeparation = 20.0f;
    // Width given to the cables hung along the walls.
    static constexpr float kPowerLineWidth = 6.0f;
    static constexpr const char* kPowerlinesRootName = "PowerlinesRoot";
    static constexpr const char* kPowerLineTemplate = "PowerLine";

    // What one face (or the whole body) came to: the figures a bake reports.
    struct FaceStats {
        int outlinePoints = 0;
        int interiorPoints = 0;
        int triangles = 0;
        // Input points the triangulator merged with an earlier one (odd rows' first points).
        int mergedDuplicates = 0;
        // Points the triangulator added (none without refinement).
        int addedPoints = 0;
    };
    struct BuildStats {
        FaceStats top;
        FaceStats underside;
        FaceStats leftWall;
        FaceStats rightWall;
        int powerLines = 0;
        double seconds = 0.0;
    };

    // The command "Create Mesh": samples this object's shape formula with its roll and width profiles
    // and builds the body from those points. False, after an error line, when one of the three is missing.
    bool CreateMesh();
    // Only the power lines of "Create Mesh", from the same points and with the same draws, so that
    // with the same seed they come out as a full bake hangs them. False like CreateMesh.
    bool CreatePowerLines();
    // Builds the body from `curvePoints` (this object's own frame), scatters the power lines, facets the
    // result, bakes its wireframe data and shows it on this object.
    void GenerateTriMesh(const curves::CurvePointList& curvePoints, float pointSeparation);
    void GenerateTopSurface(const curves::CurvePointList& curvePoints, engine::Mesh& mesh, engine::Vector2 v1,
                            engine::Vector2 v2, float point_separation, bool flipTris);
    // `point_separation` is not used: a wall has two rows of interior points at thirds of its depth.
    void GenerateSide(const curves::CurvePointList& curvePoints, engine::Mesh& mesh, engine::Vector2 v1,
                      engine::Vector2 v2, float point_separation, bool isLeft);

    // The surface's outline in the parameter plane: the −leftWidth edge from first to last point, then
    // the +rightWidth edge back. When the lists are given, the outline's vertices (at the edges moved by
    // v1, v2), white colours and parameter-plane texture coordinates are appended to them.
    static std::vector<engine::Vector2> GetTrackContour(const curves::CurvePointList& curvePoints, engine::Vector2 v1,
                                                        engine::Vector2 v2,
                                                        std::vector<engine::Vector3>* mesh_verts = nullptr,
                                                        std::vector<engine::Color>* vert_colors = nullptr,
                                                        std::vector<engine::Vector2>* uvs = nullptr);
    // A wall's outline: depth 0 (the surface edge) along the track, then depth |v1| (left wall) or |v2|
    // (right wall) at the lower edge back.
    static std::vector<engine::Vector2> GetSideContour(const curves::CurvePointList& curvePoints, engine::Vector2 v1,
                                                       engine::Vector2 v2, bool isLeft,
                                                       std::vector<engine::Vector3>* mesh_verts = nullptr,
                                                       std::vector<engine::Color>* vert_colors = nullptr,
                                                       std::vector<engine::Vector2>* uvs = nullptr);
    // A point of the cross-section of `cp` with its edges moved by v1 and v2: lateral −leftWidth lies on
    // the −left side of the centre line, +rightWidth on the +left side, so that the triangulator's
    // counter-clockwise triangles face up without reordering.
    static engine::Vector3 GetAdjustedWorldPosition(const curves::CurvePoint& cp, float lateralPosition,
                                                    engine::Vector2 v1, engine::Vector2 v2);
    // Replaces the child "PowerlinesRoot" with copies of the "PowerLine" template along the walls (a
    // quarter of the points on average, either wall), each cable 6 wide, and hangs their cables.
    void GeneratePowerLinePoints(const curves::CurvePointList& curvePoints, engine::Vector3 v1, engine::Vector3 v2);

    // Of the last build.
    const BuildStats& Stats() const { return _stats; }
    const curves::CurvePointList& CurvePoints() const { return _curvePoints; }
    float CurveLength() const { return _curveLength; }
    // The faceted, wireframe-baked body of the last build (also shown by this object's mesh filter).
    const std::shared_ptr<engine::Mesh>& GeneratedMesh() const { return _mesh; }
    // The body before faceting: shared vertices, parameter-plane uvs, white colours.
    const std::shared_ptr<engine::Mesh>& TriangulatedMesh() const { return _triangulated; }

private:
    // The segment's points in its own frame, sampled as the race samples them; empty after an error line.
    curves::CurvePointList SampleSegment();

    curves::IFormulaicWidth* _widthDef = nullptr;
    curves::CurvePointList _curvePoints;
    float _curveLength = 0.0f;
    BuildStats _stats;
    std::shared_ptr<engine::Mesh> _triangulated;
    std::shared_ptr<engine::Mesh> _mesh;
};

} // namespace mesh
