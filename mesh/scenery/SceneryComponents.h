#pragma once

namespace mesh {

// Registers the scenery generators, their test and demo components and their field types (authored
// curves, polygons) with the component registry, and the materials their meshes draw with ("Scenery",
// "SceneryAccent", and each map area's "Scenery<Area>" and "Scenery<Area>Accent" for Harbour, Canyon
// and Glacier) with the resources, so that track files naming them load in the game. A scenery object
// names its look as a MeshRenderer's "sharedMaterials"; those looks are the only materials a track file
// can name there.
// Safe to call more than once.
void RegisterSceneryComponents();

} // namespace mesh
