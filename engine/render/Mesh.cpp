/*
 * Holds a mesh's vertex data and index lists, and derives bounds, normals and validity from them.
 * Each setter takes its list by value, moves it into place and ends in Changed(), so whoever built
 * something from the mesh, such as a particle system's area table, can tell from the version that
 * it is stale. Setters do not compare the lists with one another: vertices, attributes and
 * triangles may arrive in any order and disagree in between, and IsValid is the check once they
 * are all in.
 */
#include <engine/render/Mesh.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& subMesh : _subMeshes) {
        all.insert(all.end(), subMesh.begin(), subMesh.end());
    }
    return all;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    _vertices = std::move(vertices);
    _boundsMin = _boundsMax = Vector3::Zero();
    if (!_vertices.empty()) {
        // Starting from the first vertex keeps the origin out of the bounds: x values of 5 and 8
        // give 5 to 8, not 0 to 8.
        _boundsMin = _boundsMax = _vertices.front();
        for (const Vector3& v : _vertices) {
            _boundsMin = Vector3::Min(_boundsMin, v);
            _boundsMax = Vector3::Max(_boundsMax, v);
        }
    }
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    _normals = std::move(normals);
    Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
    _colors = std::move(colors);
    Changed();
}

void Mesh::SetUVs(int set, std::vector<Vector2> uvs) {
    // at() throws for a set outside 0 to 3; a negative one becomes a huge unsigned value and
    // throws too.
    _uvs.at(static_cast<std::size_t>(set)) = std::move(uvs);
    Changed();
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    // Any gap is filled with empty sub-meshes: setting sub-mesh 3 on a new mesh makes four, with 0
    // to 2 empty.
    if (subMesh >= subMeshCount()) {
        SetSubMeshCount(subMesh + 1);
    }
    _subMeshes[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    Changed();
}

void Mesh::SetSubMeshCount(int count) {
    // One sub-mesh always remains, so GetTriangles() with its default argument does not throw; a
    // lower count drops the triangles of the sub-meshes past it.
    _subMeshes.resize(static_cast<std::size_t>(std::max(count, 1)));
    Changed();
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _colors.clear();
    for (auto& uvs : _uvs) {
        uvs.clear();
    }
    _subMeshes.assign(1, {});
    _boundsMin = _boundsMax = Vector3::Zero();
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(_vertices.size(), Vector3::Zero());
    for (const auto& subMesh : _subMeshes) {
        // Testing i + 2 ignores one or two leftover indices and copes with an empty list, where an
        // unsigned size() - 2 would wrap round.
        for (std::size_t i = 0; i + 2 < subMesh.size(); i += 3) {
            // A negative index turns into a huge unsigned value, so the one upper test below
            // rejects it as well.
            auto a = static_cast<std::size_t>(subMesh[i]);
            auto b = static_cast<std::size_t>(subMesh[i + 1]);
            auto c = static_cast<std::size_t>(subMesh[i + 2]);
            if (a >= sums.size() || b >= sums.size() || c >= sums.size()) {
                continue;
            }
            // The un-normalised cross product weighs each facet by its area.
            Vector3 facet = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            sums[a] += facet;
            sums[b] += facet;
            sums[c] += facet;
        }
    }
    for (Vector3& n : sums) {
        n = n.Normalized();
    }
    SetNormals(std::move(sums));
}

// Corner normals are compared with each other, not with the facet's geometry. Unlike
// RecalculateNormals, which skips a triangle with a bad index, this answers false for it.
bool Mesh::HasFlatFacets() const {
    if (_normals.empty() || _normals.size() != _vertices.size()) {
        return false;
    }
    // Far below what a colour channel of 8 bits can show of the light's change.
    constexpr float kTolerance = 1e-4f;
    auto same = [](const Vector3& a, const Vector3& b) {
        return std::abs(a.x - b.x) <= kTolerance && std::abs(a.y - b.y) <= kTolerance &&
               std::abs(a.z - b.z) <= kTolerance;
    };
    for (const auto& subMesh : _subMeshes) {
        for (std::size_t i = 0; i + 2 < subMesh.size(); i += 3) {
            auto a = static_cast<std::size_t>(subMesh[i]);
            auto b = static_cast<std::size_t>(subMesh[i + 1]);
            auto c = static_cast<std::size_t>(subMesh[i + 2]);
            if (a >= _normals.size() || b >= _normals.size() || c >= _normals.size()) {
                return false;
            }
            if (!same(_normals[a], _normals[b]) || !same(_normals[a], _normals[c])) {
                return false;
            }
        }
    }
    return true;
}

bool Mesh::IsValid() const {
    std::size_t count = _vertices.size();
    auto fits = [count](std::size_t size) { return size == 0 || size == count; };
    if (!fits(_normals.size()) || !fits(_colors.size())) {
        return false;
    }
    for (const auto& uvs : _uvs) {
        if (!fits(uvs.size())) {
            return false;
        }
    }
    for (const auto& subMesh : _subMeshes) {
        // Whole triples in each sub-mesh also keep the joined list from triangles() aligned; one
        // stray index would shift every triple after it.
        if (subMesh.size() % 3 != 0) {
            return false;
        }
        for (int index : subMesh) {
            if (index < 0 || static_cast<std::size_t>(index) >= count) {
                return false;
            }
        }
    }
    return true;
}

} // namespace engine
