/*
 * Builds a wavy, slightly rough column along z as one mesh and shows it on the object. Rings of
 * vertices are laid down from the bottom up, neighbouring rings are joined by two triangles per
 * side, and copies of the first and last ring become the caps. The wall's index arithmetic relies
 * on the rings filling the vertex list from index 0, so the caps are added last.
 */
#include <engine/math/Random.h>
#include <mesh/scenery/ProceduralCylinder.h>
#include <mesh/scenery/authoring/SceneryDisplay.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace mesh {

namespace {

using engine::Vector2;
using engine::Vector3;

// A cap: a centre vertex and a copy of every vertex of its ring, fanned round the centre; the bottom
// faces down, the top up.
void AddCap(const Vector3& centre, const std::vector<Vector3>& ring, bool top, std::vector<Vector3>& vertices,
            std::vector<Vector2>& uvs, std::vector<int>& triangles) {
    // The ring already ends with a copy of its first vertex, so five ring vertices give four
    // triangles and close the fan. With centreIndex 50, n = 1 gives current 52 and the top
    // triangle {50, 52, 51}.
    const int centreIndex = static_cast<int>(vertices.size());
    vertices.push_back(centre);
    uvs.push_back({0.0f, 0.0f});
    for (std::size_t n = 0; n < ring.size(); ++n) {
        vertices.push_back(ring[n]);
        uvs.push_back({0.0f, 0.0f});
        if (n >= 1) {
            const int current = centreIndex + 1 + static_cast<int>(n);
            if (top) {
                triangles.insert(triangles.end(), {centreIndex, current, current - 1});
            } else {
                triangles.insert(triangles.end(), {centreIndex, current - 1, current});
            }
        }
    }
}

} // namespace

SceneryBuild ProceduralCylinder::BuildCylinder() {
    const int v = numVertical;
    const int h = numHorizontal;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    std::vector<Vector3> bottomRing;
    std::vector<Vector3> topRing;

    for (int i = 0; i <= v; ++i) {
        const float d = verticalSpacing * static_cast<float>(i);
        // The column's waist: slow and fast waves over the height, narrowing as it rises.
        const float baseRadius = (std::cos(1.2f * d) * std::cos(0.2f * d) * std::cos(6.0f * d) + 2.0f) * 5.6f;
        const int ringStart = static_cast<int>(vertices.size());
        for (int j = 0; j <= h; ++j) {
            // Drawn for the seam vertex too, where it goes unused, so a ring takes h + 1 random
            // numbers.
            const float u = engine::Random::Value();
            Vector3 vertex;
            if (j < h) {
                const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(h);
                const float rho = (baseRadius + radius + 0.8f * u) / (d + 2.3f);
                vertex = {std::sin(phi) * rho, std::cos(phi) * rho, d};
            } else {
                // The seam: the ring's first vertex again, with the texture coordinate 1.
                vertex = vertices[static_cast<std::size_t>(ringStart)];
            }
            vertices.push_back(vertex);
            uvs.push_back({static_cast<float>(j) / static_cast<float>(h), d});
            if (i == 0) {
                bottomRing.push_back(vertex);
            }
            // A separate test, since with v = 0 the one ring is both bottom and top.
            if (i == v) {
                topRing.push_back(vertex);
            }
        }
    }
    for (int i = 1; i <= v; ++i) {
        for (int j = 1; j <= h; ++j) {
            // A ring holds h + 1 vertices; t lies in the lower ring and s at the same place in the
            // next. With h = 4 and i = j = 1, t = 1 and s = 6, giving {0, 5, 6} and {6, 1, 0}.
            const int t = j + (i - 1) * (h + 1);
            const int s = j + i * (h + 1);
            triangles.insert(triangles.end(), {t - 1, s - 1, s, s, t, t - 1});
        }
    }
    AddCap({0.0f, 0.0f, 0.0f}, bottomRing, false, vertices, uvs, triangles);
    AddCap({0.0f, 0.0f, verticalSpacing * static_cast<float>(v)}, topRing, true, vertices, uvs, triangles);

    SceneryBuild build;
    build.mesh = std::make_shared<engine::Mesh>();
    build.mesh->SetVertices(std::move(vertices));
    build.mesh->SetUVs(0, std::move(uvs));
    build.mesh->SetTriangles(std::move(triangles));
    build.mesh->RecalculateNormals();
    SceneryDisplay::Show(gameObject(), build.mesh);
    return build;
}

} // namespace mesh
