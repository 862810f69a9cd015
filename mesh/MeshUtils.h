#pragma once

#include <engine/render/Mesh.h>

#include <memory>

// Flat-shaded copies of meshes built with shared vertices.
struct MeshUtils {
    // A new mesh with three vertices of its own per triangle of `mesh` (all sub-meshes, in order, into
    // one), each facet's normal its own, tilted by up to 2 degrees about x and z when randomiseNormal
    // is set (draws from the global random generator); the first texture-coordinate set is carried
    // over, colours and further sets are not. `mesh` is not changed.
    static std::shared_ptr<engine::Mesh> GenerateFacetedMesh(const engine::Mesh& mesh, bool randomiseNormal);
};
