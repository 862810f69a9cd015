/*
 * Puts a generated mesh on an object and turns triangulations into index and vertex lists for such
 * meshes. Both conversions reverse the corner order, which flips the side a triangle faces.
 */
#include <engine/render/MeshFilter.h>
#include <mesh/scenery/SceneryRenderer.h>
#include <mesh/scenery/authoring/SceneryDisplay.h>

namespace mesh {

void SceneryDisplay::Show(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh) {
    auto* filter = object.GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = object.AddComponent<engine::MeshFilter>();
    }
    // The mesh must be in place before the renderer step, which returns early for a filter without
    // one.
    filter->mesh = std::move(mesh);
    SceneryRenderer::Show(object);
}

std::vector<int> ReversedIndices(const std::vector<std::array<int, 3>>& triangles) {
    std::vector<int> indices;
    indices.reserve(triangles.size() * 3);
    for (const std::array<int, 3>& triangle : triangles) {
        indices.insert(indices.end(), {triangle[2], triangle[1], triangle[0]});
    }
    return indices;
}

std::shared_ptr<engine::Mesh> SeparateFacets(const engine::geometry::Polygon& polygon,
                                             const engine::geometry::Triangulation& triangulation,
                                             const std::vector<float>& heights) {
    using engine::Vector2;
    using engine::Vector3;
    // Corner indices below inputCount are input points and take their height from heights, which
    // must be empty (all flat) or hold a value for each of them; the added points after them stay
    // at 0.
    const int inputCount = static_cast<int>(polygon.points().size());
    auto pointAt = [&](int index) {
        if (index < inputCount) {
            const Vector2 p = polygon.points()[static_cast<std::size_t>(index)];
            const float height = heights.empty() ? 0.0f : heights[static_cast<std::size_t>(index)];
            return Vector3{p.x, p.y, height};
        }
        const Vector2 p = triangulation.addedPoints[static_cast<std::size_t>(index - inputCount)];
        return Vector3{p.x, p.y, 0.0f};
    };
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    for (const std::array<int, 3>& triangle : triangulation.triangles) {
        // Each triangle brings its own three vertices, so neighbours share no normal and the
        // facets look flat. The second triangle has base 3 and indices {5, 4, 3}.
        const int base = static_cast<int>(vertices.size());
        for (int corner : triangle) {
            vertices.push_back(pointAt(corner));
        }
        indices.insert(indices.end(), {base + 2, base + 1, base});
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(indices));
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace mesh
