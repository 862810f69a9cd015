#include <mesh/WireframeBaker.h>

#include <cstddef>
#include <vector>

void WireframeBaker::Bake(engine::Mesh& mesh, int uvSet) {
    // Each corner carries its barycentric coordinates (the third one is 1 - u - v): inside a triangle
    // the smallest of the three is the distance to the nearest edge as a fraction of that corner's
    // height, and dividing it by its screen-space derivative gives an edge of constant pixel width.
    const std::vector<int> triangles = mesh.triangles();
    std::vector<engine::Vector2> corners(static_cast<std::size_t>(mesh.vertexCount()), engine::Vector2::Zero());
    static constexpr engine::Vector2 kCorner[3] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        auto vertex = static_cast<std::size_t>(triangles[i]);
        if (vertex < corners.size()) {
            corners[vertex] = kCorner[i % 3];
        }
    }
    mesh.SetUVs(uvSet, std::move(corners));
}
