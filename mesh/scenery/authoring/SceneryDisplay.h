#pragma once

#include <engine/core/GameObject.h>
#include <engine/geometry/Triangulator.h>
#include <engine/render/Mesh.h>

#include <array>
#include <memory>
#include <vector>

namespace mesh {

// Puts a generated mesh into an object's mesh slot (a MeshFilter, added when missing) and shows it as
// a loaded track shows scenery (SceneryRenderer).
struct SceneryDisplay {
    static void Show(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh);
};

// The input indices of `triangles` reversed within each triangle (i2, i1, i0): the generators' meshes
// face the other way from the triangulator's counter-clockwise order.
std::vector<int> ReversedIndices(const std::vector<std::array<int, 3>>& triangles);

// Every triangle of `triangulation` with its own three vertices (x, y, height of its input point; 0
// for points the triangulator added, and for every point when `heights` is empty), wound (base + 2,
// base + 1, base), with its normals: each triangle shows as a flat facet.
std::shared_ptr<engine::Mesh> SeparateFacets(const engine::geometry::Polygon& polygon,
                                             const engine::geometry::Triangulation& triangulation,
                                             const std::vector<float>& heights);

} // namespace mesh
