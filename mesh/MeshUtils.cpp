/*
 * Turns a mesh with shared vertices into one that can be shaded flat. The index list is walked
 * triple by triple: a cross product gives each triangle its normal, and three fresh entries go
 * into parallel arrays that fill a new mesh at the end. WireframeBaker depends on this layout,
 * because it tells corners apart by index position modulo three.
 */
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <mesh/MeshUtils.h>

#include <cstddef>
#include <vector>

using engine::Vector2;
using engine::Vector3;

std::shared_ptr<engine::Mesh> MeshUtils::GenerateFacetedMesh(const engine::Mesh& mesh, bool randomiseNormal) {
    const std::vector<int> source = mesh.triangles();
    const std::vector<Vector3>& positions = mesh.vertices();
    const std::vector<Vector2>& sourceUvs = mesh.uv(0);
    const bool hasUvs = !sourceUvs.empty();

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<int> indices;
    std::vector<Vector2> uvs;
    vertices.reserve(source.size());
    normals.reserve(source.size());
    indices.reserve(source.size());
    if (hasUvs) {
        uvs.reserve(source.size());
    }

    // Testing k + 2 keeps an incomplete last triple out and lets an empty list through without
    // unsigned wrap-around.
    for (std::size_t k = 0; k + 2 < source.size(); k += 3) {
        const int corners[3] = {source[k], source[k + 1], source[k + 2]};
        const Vector3& a = positions.at(static_cast<std::size_t>(corners[0]));
        const Vector3& b = positions.at(static_cast<std::size_t>(corners[1]));
        const Vector3& c = positions.at(static_cast<std::size_t>(corners[2]));
        // The sign follows the winding: reversing a triangle's corners turns its normal round.
        Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
        if (randomiseNormal) {
            // Neighbouring facets of a flat face shade a little differently. The draws happen for a
            // degenerate facet too, so that one sliver does not shift every later facet's tilt.
            float rx = engine::Random::Range(-2.0f, 2.0f);
            float rz = engine::Random::Range(-2.0f, 2.0f);
            normal = engine::Quaternion::Euler(rx, 0.0f, rz) * normal;
        }
        for (int corner = 0; corner < 3; ++corner) {
            vertices.push_back(positions.at(static_cast<std::size_t>(corners[corner])));
            normals.push_back(normal);
            // k is also the number of vertices emitted so far, so the second triangle (k = 3) gets
            // indices 3, 4 and 5.
            indices.push_back(static_cast<int>(k) + corner);
            if (hasUvs) {
                uvs.push_back(sourceUvs.at(static_cast<std::size_t>(corners[corner])));
            }
        }
    }

    auto faceted = std::make_shared<engine::Mesh>();
    faceted->SetVertices(std::move(vertices));
    faceted->SetNormals(std::move(normals));
    faceted->SetTriangles(std::move(indices));
    if (hasUvs) {
        faceted->SetUVs(0, std::move(uvs));
    }
    return faceted;
}
