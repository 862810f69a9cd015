#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>
#include <engine/render/GpuSlot.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Geometry the renderer draws: one vertex list with optional per-vertex attributes, and one triangle
// list per sub-mesh (sub-mesh i is drawn with material i of its renderer). Setters replace a whole
// list; every change bumps the version so that the GPU copy is refreshed before the next draw.
class Mesh {
public:
    static constexpr int kMaxUvSets = 4;

    Mesh() = default;
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;

    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<Vector3>& normals() const { return _normals; }
    const std::vector<Color>& colors() const { return _colors; }
    const std::vector<Vector2>& uv(int set = 0) const { return _uvs.at(static_cast<std::size_t>(set)); }
    int subMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    const std::vector<int>& GetTriangles(int subMesh = 0) const {
        return _subMeshes.at(static_cast<std::size_t>(subMesh));
    }
    // All sub-meshes' triangles, in sub-mesh order.
    std::vector<int> triangles() const;
    int vertexCount() const { return static_cast<int>(_vertices.size()); }

    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetColors(std::vector<Color> colors);
    void SetUVs(int set, std::vector<Vector2> uvs);
    // Replaces the whole index list with a single sub-mesh.
    void SetTriangles(std::vector<int> triangles) { SetTriangles(std::move(triangles), 0); }
    // Sets one sub-mesh's triangles; the sub-mesh count grows to fit.
    void SetTriangles(std::vector<int> triangles, int subMesh);
    void SetSubMeshCount(int count);
    void Clear();

    // Smooth normals: every vertex gets the normalised sum of the (area-weighted) normals of the
    // triangles that use it. Facets stay flat only where the mesh gives each facet its own vertices.
    void RecalculateNormals();
    // True when every triangle's three corners carry one normal (within a rounding error), as on a mesh
    // that gives each flat facet its own vertices: its light is then the same at every point of a
    // facet, and lighting the corners lights the whole facet. False without normals.
    bool HasFlatFacets() const;
    // Axis-aligned bounds of the vertices, in the mesh's own space.
    Vector3 boundsMin() const { return _boundsMin; }
    Vector3 boundsMax() const { return _boundsMax; }

    // The resource path of the file this mesh was read from ("Tracks/harbour/Body.glb"), which object
    // trees save in place of the geometry; empty for meshes built in code.
    const std::string& assetPath() const { return _assetPath; }
    void SetAssetPath(std::string path) { _assetPath = std::move(path); }

    std::uint64_t version() const { return _version; }
    // Renderer-owned GPU copy.
    GpuSlot& gpu() const { return _gpu; }
    // False when an index points past the vertex list or an attribute list has the wrong length.
    bool IsValid() const;

private:
    void Changed() { ++_version; }

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Color> _colors;
    std::array<std::vector<Vector2>, kMaxUvSets> _uvs;
    std::vector<std::vector<int>> _subMeshes{std::vector<int>{}};
    std::string _assetPath;
    Vector3 _boundsMin;
    Vector3 _boundsMax;
    std::uint64_t _version = 1;
    mutable GpuSlot _gpu{GpuSlot::Kind::Mesh};
};

} // namespace engine
