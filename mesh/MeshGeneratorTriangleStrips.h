#pragma once

#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>
#include <engine/render/Mesh.h>

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace mesh {

// The race-time surface of a track segment, and the flat strips of boost and ice pads and jump
// markers: staggered rows of near-equilateral triangles across the track, and for the main track a
// keel-shaped underside and two side walls. Triangles share no vertices, so every facet is flat-lit.
class MeshGeneratorTriangleStrips : public engine::Component {
public:
    // The lists of the last build: three indices per triangle, one normal and one uv per vertex.
    std::vector<int> tris;
    std::vector<engine::Vector3> verts;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector2> uvs;

    // Rebuilds the mesh from `curvePoints` (in whatever space they are; the vertices are in that space).
    // The mesh is shown by this object's renderer when `isMainTrack` or `isAreaPreview`; a particle
    // template, when given, is copied under this object and emits from the mesh.
    void GenerateMesh(const curves::CurvePointList& curvePoints, bool isMainTrack,
                      const engine::GameObject* particleTemplate, float pointSeparation, bool isAreaPreview);
    // Appends the strip between two consecutive points, indices from `offset`; exactly one row is shifted
    // by half a cell (row A when `offset_a_verts`). The underside is wound the other way.
    void GenerateTrisFromStrips(const curves::CurvePoint& cp1, const curves::CurvePoint& cp2, int offset,
                                bool offset_a_verts, float pointSeparation, engine::Vector2 v1, engine::Vector2 v2,
                                bool underside);
    // Appends the wall joining one edge of the surface to the underside.
    void GenerateSideStrip(const curves::CurvePointList& curvePoints, bool isLeft);
    // A point of the cross-section of `cp` whose edges are moved by the edge offsets v1 (left edge: x
    // inwards, y along up) and v2 (right edge: x outwards, y along up); the lateral position runs from
    // −leftWidth to +rightWidth.
    static engine::Vector3 GetAdjustedWorldPosition(const curves::CurvePoint& cp, float lateralPosition,
                                                    engine::Vector2 v1, engine::Vector2 v2);

    float PointSeparation() const { return _pointSeparation; }
    // The mesh of the last build (also when it is not shown).
    const std::shared_ptr<engine::Mesh>& GeneratedMesh() const { return _mesh; }
    // Track area of the last build that particle rates scale with (width × spacing per re-sampled point).
    float EmissionArea() const { return _emissionArea; }

    void Awake() override;

private:
    struct RowVertex {
        engine::Vector3 position;
        float lateral = 0.0f;
    };
    void BuildRow(const curves::CurvePoint& cp, float spacing, bool shifted, engine::Vector2 v1, engine::Vector2 v2,
                  std::vector<RowVertex>& row) const;
    void EmitTriangle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                      const engine::Vector3& normal, engine::Vector2 uvA, engine::Vector2 uvB, engine::Vector2 uvC);

    float _pointSeparation = 0.0f;
    float _emissionArea = 0.0f;
    std::shared_ptr<engine::Mesh> _mesh;
    // Reused between strips so that a track build does not allocate two rows per point pair.
    std::vector<RowVertex> _rowA;
    std::vector<RowVertex> _rowB;
};

// A flat normal tilted by up to 2° about x and z, drawn from the game's random generator (x first), so
// that the facets of the surface catch the light unevenly.
engine::Vector3 JitteredNormal(const engine::Vector3& normal);

} // namespace mesh
