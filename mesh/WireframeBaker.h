#pragma once

#include <engine/render/Mesh.h>

// The data the wireframe look reads: for a faceted mesh (three vertices of its own per triangle), per
// vertex its barycentric corner of the triangle, (1, 0), (0, 1) and (0, 0) with the third coordinate
// 1 - u - v. Interpolated, the smallest coordinate is the distance to the nearest edge relative to the
// triangle's height, so that the shader can draw the edges glowing at a constant width on screen.
struct WireframeBaker {
    static constexpr int kUvSet = 3;
    // Writes the edge data of every triangle into texture-coordinate set `uvSet`. The mesh must give
    // each triangle its own vertices (MeshUtils::GenerateFacetedMesh does); a vertex shared by
    // several triangles keeps the corner of the last one.
    static void Bake(engine::Mesh& mesh, int uvSet = kUvSet);
};
