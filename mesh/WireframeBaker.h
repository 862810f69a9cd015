#pragma once

#include <engine/render/Mesh.h>

// The data the wireframe look reads: for a faceted mesh (three vertices of its own per triangle), per
// vertex the distances to the opposite edges of its triangle, so that the shader can draw the edges
// glowing at a constant width on screen.
struct WireframeBaker {
    static constexpr int kUvSet = 3;
    // Writes the edge data of every triangle into texture-coordinate set `uvSet`. The mesh must give
    // each triangle its own vertices (MeshUtils::GenerateFacetedMesh does).
    static void Bake(engine::Mesh& mesh, int uvSet = kUvSet);
};
