#pragma once

namespace mesh {

// Registers MeshGeneratorTriangleStrips, BarrierMesh, CollisionMesh and AutoFacet with the component registry,
// and the materials their meshes draw ("TrackSurface", "FunkyMaterialLeft", "FunkyMaterialRight") with
// the resources. Safe to call more than once.
void RegisterMeshComponents();

} // namespace mesh
