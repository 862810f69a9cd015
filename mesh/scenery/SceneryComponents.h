#pragma once

namespace mesh {

// Registers the scenery generators, their test and demo components and their field types (authored
// curves, polygons) with the component registry, and the materials their meshes draw with
// ("Scenery", "SceneryAccent") with the resources, so that track files naming them load in the game.
// Safe to call more than once.
void RegisterSceneryComponents();

} // namespace mesh
